# Marking DX-cluster spots against a log of 1,000,000 QSOs: the index against a scan of the log.
kivo_add_bench(bench_cluster ${CMAKE_CURRENT_LIST_DIR}/cluster_bench.cpp LIBS kivo_applogic kivo_reference)
add_dependencies(bench_cluster kivo_refdata)
target_compile_definitions(bench_cluster PRIVATE KIVO_BIN_DIR="${KIVO_BIN_DIR}")
