# The entry mask on the real main window: leaving the call field and one save in a long log.
kivo_add_bench(bench_entrywin ${CMAKE_CURRENT_LIST_DIR}/entrywin_bench.cpp LIBS kivo_app)
