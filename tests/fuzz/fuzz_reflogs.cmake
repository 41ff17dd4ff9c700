kivo_add_fuzzer(fuzz_reflogs fuzz_reflogs.cpp LIBS kivo_applogic)
