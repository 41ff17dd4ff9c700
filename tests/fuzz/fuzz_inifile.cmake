kivo_add_fuzzer(fuzz_inifile fuzz_inifile.cpp)
