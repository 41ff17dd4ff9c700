kivo_add_bench(bench_logfile ${CMAKE_CURRENT_LIST_DIR}/logfile_bench.cpp)
