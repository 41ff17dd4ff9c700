# The contest run through its tab on offscreen widgets, at 100,000 and 1,000,000 QSOs.
kivo_add_bench(bench_contesttab ${CMAKE_CURRENT_LIST_DIR}/contesttab_bench.cpp LIBS kivo_app)
add_dependencies(bench_contesttab kivo_refdata)
target_compile_definitions(bench_contesttab PRIVATE KIVO_BIN_DIR="${KIVO_BIN_DIR}")
