# record_take: a long recording through the engine's test driver or a JACK server, run by
# record_soak.sh and record_jack.sh.
add_executable(record_take ${CMAKE_CURRENT_SOURCE_DIR}/record_take.cpp)
target_link_libraries(record_take PRIVATE sw_document sw_test_sound sw_test_jack)
