# effect_unit_file: one built-in effect unit over a whole WAV file through ProcessBuffer, timed
# against its nearest sox effect by effect_units_vs_sox.sh, with the allocations of its processing
# counted.
add_executable(effect_unit_file ${CMAKE_CURRENT_SOURCE_DIR}/effect_unit_file.cpp)
target_link_libraries(effect_unit_file PRIVATE sw_effects sw_universalfx sw_test_allocations)
