kivo_add_fuzzer(fuzz_adif fuzz_adif.cpp LIBS kivo_formats)
