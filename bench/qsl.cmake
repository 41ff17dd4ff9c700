# The list of cards to send: its rule over a log, and the QSL tab's button on the main window.
kivo_add_bench(bench_qsl ${CMAKE_CURRENT_LIST_DIR}/qsl_bench.cpp LIBS kivo_app)
