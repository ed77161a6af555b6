# export_file: a whole document exported as MP3 or Ogg Vorbis, timed against lame and oggenc by
# export_vs_encoders.sh.
add_executable(export_file ${CMAKE_CURRENT_SOURCE_DIR}/export_file.cpp)
target_link_libraries(export_file PRIVATE sw_document)
