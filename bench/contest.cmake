# The contest evaluation of a 100,000-QSO log with three rules, beside the log's sequential read.
kivo_add_bench(bench_contest ${CMAKE_CURRENT_LIST_DIR}/contest_bench.cpp LIBS kivo_applogic kivo_reference)
add_dependencies(bench_contest kivo_refdata)
target_compile_definitions(bench_contest PRIVATE KIVO_BIN_DIR="${KIVO_BIN_DIR}")
