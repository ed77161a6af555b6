# play_render: a whole document rendered for playback as fast as it goes, timed against sox by
# playback_vs_sox.sh.
add_executable(play_render ${CMAKE_CURRENT_SOURCE_DIR}/play_render.cpp)
target_link_libraries(play_render PRIVATE sw_document)
