# The main window: start-up with a long last log (whole processes of the start-up child, beside a
# bare Qt table started alike), switching to it, refilling and fitting its lists, the memory of
# its lists, the search page; at 100,000 and 1,000,000 QSOs.
add_executable(kivo_startchild EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/startup_child.cpp)
set_target_properties(kivo_startchild PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(kivo_startchild PRIVATE kivo_app)
kivo_add_bench(bench_mainwin ${CMAKE_CURRENT_LIST_DIR}/mainwin_bench.cpp LIBS kivo_app)
add_dependencies(bench_mainwin kivo_startchild programs)
target_compile_definitions(bench_mainwin PRIVATE KIVO_STARTCHILD="$<TARGET_FILE:kivo_startchild>"
                                                 KIVO_BIN_DIR="${KIVO_BIN_DIR}")
