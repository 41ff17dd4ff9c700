kivo_add_fuzzer(fuzz_language fuzz_language.cpp LIBS kivo_language)
