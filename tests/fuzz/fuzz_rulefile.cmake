kivo_add_fuzzer(fuzz_rulefile fuzz_rulefile.cpp LIBS kivo_applogic)
