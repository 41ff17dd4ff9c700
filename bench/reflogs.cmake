# The yellow list under the entry mask: its first build over five logs and one narrowing key.
kivo_add_bench(bench_reflogs ${CMAKE_CURRENT_LIST_DIR}/reflogs_bench.cpp LIBS kivo_app)
