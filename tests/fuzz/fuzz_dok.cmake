kivo_add_fuzzer(fuzz_dok fuzz_dok.cpp LIBS kivo_applogic kivo_reference)
