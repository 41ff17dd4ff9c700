# The evaluation filter, the DOK, DXCC and locator evaluations and the statistics over 100,000
# and 1,000,000-QSO logs, with the shipped DXCC data.
kivo_add_bench(bench_evaluations ${CMAKE_CURRENT_LIST_DIR}/evaluations_bench.cpp LIBS kivo_applogic kivo_reference)
add_dependencies(bench_evaluations kivo_refdata)
target_compile_definitions(bench_evaluations PRIVATE KIVO_BIN_DIR="${KIVO_BIN_DIR}")
