kivo_add_fuzzer(fuzz_settings fuzz_settings.cpp LIBS kivo_app kivo_windows)
