# edit_file: Normalize, Reverse or Fade Out of a whole document, timed against sox by edits_vs_sox.sh.
add_executable(edit_file ${CMAKE_CURRENT_SOURCE_DIR}/edit_file.cpp)
target_link_libraries(edit_file PRIVATE sw_document)
