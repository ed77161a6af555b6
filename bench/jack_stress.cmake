# A stress run of the JACK driver (bench/jack_stress.sh runs it against a server of its own).
add_executable(jack_stress ${CMAKE_CURRENT_SOURCE_DIR}/jack_stress.cpp)
target_link_libraries(jack_stress PRIVATE sw_engine PkgConfig::JACK)
