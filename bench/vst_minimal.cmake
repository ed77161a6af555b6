# vst_minimal: a VST 2 effect over a whole WAV file through the least a host does, the yardstick
# of vst_file's host mode in vst_host_vs_minimal.sh. It uses the host's declarations of the
# plug-in interface and nothing else of the program.
add_executable(vst_minimal ${CMAKE_CURRENT_SOURCE_DIR}/vst_minimal.cpp)
target_include_directories(vst_minimal PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vst_minimal PRIVATE ${CMAKE_DL_LIBS})
