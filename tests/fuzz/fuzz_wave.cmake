kivo_add_fuzzer(fuzz_wave fuzz_wave.cpp)
