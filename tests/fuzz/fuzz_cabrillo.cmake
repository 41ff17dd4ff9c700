kivo_add_fuzzer(fuzz_cabrillo fuzz_cabrillo.cpp LIBS kivo_formats)
