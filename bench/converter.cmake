kivo_add_bench(bench_converter ${CMAKE_CURRENT_LIST_DIR}/converter_bench.cpp LIBS kivo_converter)
