kivo_add_fuzzer(fuzz_jpeg jpeg_fuzz.cpp LIBS kivo_platform)
