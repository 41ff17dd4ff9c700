kivo_add_fuzzer(fuzz_loglines fuzz_loglines.cpp LIBS kivo_logfile)
