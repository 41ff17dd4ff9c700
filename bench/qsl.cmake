kivo_add_bench(bench_qsl ${CMAKE_CURRENT_LIST_DIR}/qsl_bench.cpp LIBS kivo_applogic)
