# DXCC lookups over realistic call signs: the cache against reading both files on every call.
kivo_add_bench(bench_dxcc ${CMAKE_CURRENT_LIST_DIR}/bench_dxcc.cpp LIBS kivo_reference)
add_dependencies(bench_dxcc kivo_refdata)
target_compile_definitions(bench_dxcc PRIVATE KIVO_BIN_DIR="${KIVO_BIN_DIR}" KIVO_CALL_LIST="${KIVO_CALL_LIST}")
