kivo_add_fuzzer(fuzz_dxcc fuzz_dxcc.cpp LIBS kivo_reference)
