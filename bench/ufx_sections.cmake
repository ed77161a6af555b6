# ufx_section_file: one stereo section of the multi-effect over a whole WAV file, timed against its
# sox peer by ufx_sections_vs_sox.sh, with the allocations of its processing loop counted.
add_executable(ufx_section_file ${CMAKE_CURRENT_SOURCE_DIR}/ufx_section_file.cpp)
target_link_libraries(ufx_section_file PRIVATE sw_universalfx sw_test_allocations)
