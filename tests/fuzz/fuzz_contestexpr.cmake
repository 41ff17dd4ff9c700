kivo_add_fuzzer(fuzz_contestexpr fuzz_contestexpr.cpp ${CMAKE_SOURCE_DIR}/tests/app/logic/contest_reference.cpp LIBS kivo_applogic)
target_include_directories(fuzz_contestexpr PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/logic)
