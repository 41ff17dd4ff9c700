kivo_add_fuzzer(fuzz_logfile fuzz_logfile.cpp LIBS kivo_logfile)
