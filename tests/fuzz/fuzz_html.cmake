kivo_add_fuzzer(fuzz_html fuzz_html.cpp LIBS kivo_formats)
