kivo_add_bench(bench_search ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp LIBS kivo_applogic kivo_reference)
add_dependencies(bench_search kivo_refdata)
target_compile_definitions(bench_search PRIVATE KIVO_BIN_DIR="${KIVO_BIN_DIR}")
