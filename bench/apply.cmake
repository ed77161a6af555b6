# apply_file: a VST effect applied to the whole of a document, timed against sox and against the
# plug-in driven alone by the host (vst_file) by apply_vs_sox.sh.
add_executable(apply_file ${CMAKE_CURRENT_SOURCE_DIR}/apply_file.cpp)
target_link_libraries(apply_file PRIVATE sw_vsthost)
add_dependencies(apply_file sonwick_vstprobe)
target_compile_definitions(apply_file PRIVATE SW_VST_PROBE_PROGRAM="$<TARGET_FILE:sonwick_vstprobe>")
