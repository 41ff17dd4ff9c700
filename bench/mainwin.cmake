# The main window: start-up with a long last log, switching to it, the memory of its lists, the
# search page; at 100,000 and 1,000,000 QSOs.
kivo_add_bench(bench_mainwin ${CMAKE_CURRENT_LIST_DIR}/mainwin_bench.cpp LIBS kivo_app)
