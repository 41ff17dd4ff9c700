# Crash safety of the log store: the kill test's child (built with the tests) on a 100,000-QSO log.
kivo_add_bench(bench_kill ${CMAKE_CURRENT_LIST_DIR}/kill_bench.cpp)
target_include_directories(bench_kill PRIVATE ${CMAKE_SOURCE_DIR}/tests/logfile)
target_compile_definitions(bench_kill PRIVATE KIVO_KILLCHILD="$<TARGET_FILE:kivo_killchild>")
add_dependencies(bench_kill kivo_killchild)
