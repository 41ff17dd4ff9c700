kivo_add_fuzzer(fuzz_tqsl fuzz_tqsl.cpp LIBS kivo_applogic)
