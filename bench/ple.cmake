# The paper-log page: the commit and the range setting at 100,000 and 1,000,000 QSOs.
kivo_add_bench(bench_ple ${CMAKE_CURRENT_LIST_DIR}/ple_bench.cpp LIBS kivo_app)
