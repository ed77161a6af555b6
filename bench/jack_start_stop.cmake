# The JACK driver's start and stop of output (bench/jack_start_stop.sh runs it against a server of
# its own).
add_executable(jack_start_stop ${CMAKE_CURRENT_SOURCE_DIR}/jack_start_stop.cpp)
target_link_libraries(jack_start_stop PRIVATE sw_engine)
