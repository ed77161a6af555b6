# editor_view: redraws, opening to the first drawn view and cursor ticks of a waveform view,
# timed against cat and sox by editor_view_vs_tools.sh.
add_executable(editor_view ${CMAKE_CURRENT_SOURCE_DIR}/editor_view.cpp)
target_link_libraries(editor_view PRIVATE sw_shell_ui)
