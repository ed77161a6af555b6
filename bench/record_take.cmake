# record_take: a long recording through the engine's test driver, run by record_soak.sh.
add_executable(record_take ${CMAKE_CURRENT_SOURCE_DIR}/record_take.cpp)
target_link_libraries(record_take PRIVATE sw_document sw_test_sound)
