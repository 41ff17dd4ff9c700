# Matching a LoTW report to a log: a report of many QSOs of one call (each confirmation once
# and once more), beside the plain read of the same log.
kivo_add_bench(bench_confirmations ${CMAKE_CURRENT_LIST_DIR}/confirmations_bench.cpp LIBS kivo_applogic)
