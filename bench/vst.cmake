# vst_file: a VST 2 effect over a whole WAV file through the host, timed against sox and against
# the bare plug-in by vst_plugins_vs_sox.sh.
add_executable(vst_file ${CMAKE_CURRENT_SOURCE_DIR}/vst_file.cpp)
target_link_libraries(vst_file PRIVATE sw_vsthost)
