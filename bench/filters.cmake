sw_benchmark(filters LINK sw_dsp)
# eq_file: the three-band equaliser over a whole WAV file, timed against sox by equaliser_vs_sox.sh.
add_executable(eq_file ${CMAKE_CURRENT_SOURCE_DIR}/eq_file.cpp)
target_link_libraries(eq_file PRIVATE sw_dsp)
