# The main window: start-up with a long last log, switching to it, the memory of its lists.
kivo_add_bench(bench_mainwin ${CMAKE_CURRENT_LIST_DIR}/mainwin_bench.cpp LIBS kivo_app)
