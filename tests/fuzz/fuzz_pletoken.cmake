kivo_add_fuzzer(fuzz_pletoken fuzz_pletoken.cpp LIBS kivo_applogic)
