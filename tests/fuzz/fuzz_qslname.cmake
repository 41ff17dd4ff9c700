kivo_add_fuzzer(fuzz_qslname fuzz_qslname.cpp LIBS kivo_qslshow)
