# Shared build settings and the helpers that every folder's CMakeLists.txt uses.

# lld links the test programs several times faster than the default linker, which counts on a
# cold build with many test programs.
add_link_options(-fuse-ld=lld)

# Static libraries are thin archives: they list their objects instead of copying them, and get
# their symbol index written as they are made, so that each costs a fraction of a second less and
# no second copy of every object is written.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcTs <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qTs <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "")
endforeach()

add_library(sw_common INTERFACE)
target_include_directories(sw_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
# Golden values must be reproducible: no fused multiply-add contraction, no fast-math.
target_compile_options(sw_common INTERFACE -Wall -Wextra -ffp-contract=off -fno-fast-math)
if(SONWICK_WERROR AND NOT SONWICK_SANITIZE AND NOT SONWICK_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  target_compile_options(sw_common INTERFACE -Werror)
endif()
if(SONWICK_SANITIZE)
  target_compile_options(sw_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(sw_common INTERFACE -fsanitize=address,undefined)
endif()
# Every library is instrumented for the fuzzer's coverage; only the fuzz targets link its main.
if(SONWICK_FUZZ)
  target_compile_options(sw_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(sw_common INTERFACE -fsanitize=address,undefined)
endif()

# sw_picture_tool(TARGET): TARGET is a program that draws pictures with Qt Gui at build time and
# links no library of ours. A sanitizer build that instruments everything (`make tsan` sets the
# flags for the whole build) builds it plain: it is no code under test, and ThreadSanitizer,
# which cannot see how Qt's own uninstrumented thread pool synchronises, would report races inside
# Qt, stop the tool and so the build.
function(sw_picture_tool target)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

# sw_sources(CORE UI): the .cpp files of the current folder and of every subfolder at any depth,
# split into those under a ui/ folder (Qt Widgets) and the rest. tools/ and program/ folders hold
# programs of their own and are left out, and so is a subfolder with a CMakeLists.txt of its own,
# which builds its own targets.
function(sw_sources core_var ui_var)
  file(GLOB_RECURSE all RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(own_folders)
  foreach(list ${lists})
    get_filename_component(folder ${list} DIRECTORY)
    list(APPEND own_folders ${folder})
  endforeach()
  set(core)
  set(ui)
  foreach(file ${all})
    if(file MATCHES "(^|/)(tools|program)/")
      continue()
    endif()
    set(elsewhere FALSE)
    foreach(folder ${own_folders})
      string(FIND "${file}" "${folder}/" at)
      if(at EQUAL 0)
        set(elsewhere TRUE)
      endif()
    endforeach()
    if(elsewhere)
      continue()
    elseif(file MATCHES "(^|/)ui/")
      list(APPEND ui ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    else()
      list(APPEND core ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endif()
  endforeach()
  set(${core_var} ${core} PARENT_SCOPE)
  set(${ui_var} ${ui} PARENT_SCOPE)
endfunction()

# sw_subsystem(NAME [HEADLESS] [DEPS ...] [UI_DEPS ...])
# Builds the folder's sources (sw_sources: subfolders such as one per effect unit included) into
# sw_NAME (no Qt Widgets) and those under ui/ folders into sw_NAME_ui (Qt Widgets); a HEADLESS part
# has no ui/ library. A part without sources becomes an interface library, so dependants can name
# it already. Every library must have its place in SONWICK_LAYERS.
function(sw_subsystem name)
  cmake_parse_arguments(A "HEADLESS" "" "DEPS;UI_DEPS" ${ARGN})
  foreach(library ${name} ${name}_ui)
    if(NOT library IN_LIST SONWICK_LAYERS AND NOT (A_HEADLESS AND library STREQUAL "${name}_ui"))
      message(FATAL_ERROR "Library ${library} has no place in SONWICK_LAYERS (top CMakeLists.txt)")
    endif()
  endforeach()
  sw_sources(core ui)
  if(core)
    add_library(sw_${name} STATIC ${core})
    target_link_libraries(sw_${name} PUBLIC sw_common ${A_DEPS})
  else()
    add_library(sw_${name} INTERFACE)
    target_link_libraries(sw_${name} INTERFACE sw_common ${A_DEPS})
  endif()
  if(A_HEADLESS)
    return()
  endif()
  if(ui)
    add_library(sw_${name}_ui STATIC ${ui})
    target_link_libraries(sw_${name}_ui PUBLIC sw_${name} Qt6::Widgets ${A_UI_DEPS})
    sw_moc(sw_${name}_ui ${ui})
  else()
    add_library(sw_${name}_ui INTERFACE)
    target_link_libraries(sw_${name}_ui INTERFACE sw_${name} Qt6::Widgets ${A_UI_DEPS})
  endif()
endfunction()

# sw_moc(TARGET SOURCES...): the windows are the only Qt classes with signals and slots, so moc runs
# for the window libraries alone, over every header beside their sources (a class that gains
# Q_OBJECT needs no new configure run). Its code for the whole library is one source that joins
# the unity batches, where the Qt headers it needs are parsed already; CMake's AUTOMOC would
# compile it apart, as one more translation unit per library. moc reads each header alone, without
# include paths: the class declaration is all it needs, and following the includes made every run
# parse the Qt headers, about a second apiece.
function(sw_moc target)
  set(folders)
  foreach(source ${ARGN})
    get_filename_component(folder ${source} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(headers)
  foreach(folder ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc.cpp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/Moc.cmake)
  string(REPLACE ";" "$<SEMICOLON>" header_list "${headers}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMOC=$<TARGET_FILE:Qt6::moc> -DHEADERS=${header_list}
            -DOUTPUT=${output} -P ${script}
    DEPENDS ${headers} ${script} Qt6::moc
    COMMENT "Running moc for ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# sw_tests(NAME [GUI] [LINK ...] [UI_LINK ...])
# The folder's sources (sw_sources, subfolders included) become test_NAME (headless main, or with
# GUI a main with a QGuiApplication, for fonts without widgets), those under ui/ folders
# test_NAME_ui (a main with a QApplication). Every test case runs as its own process with fresh
# folders. The tests' own code compiles at -O1: it spends its time in the libraries it calls, which
# keep the build's optimisation, so the tests run no slower and compile in less CPU.
function(sw_tests name)
  cmake_parse_arguments(A "GUI" "" "LINK;UI_LINK" ${ARGN})
  sw_sources(core ui)
  if(core)
    add_executable(test_${name} ${core})
    target_compile_options(test_${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
    if(A_GUI)
      target_link_libraries(test_${name} PRIVATE sw_test_main_gui ${A_LINK})
    else()
      target_link_libraries(test_${name} PRIVATE sw_test_main ${A_LINK})
    endif()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${SONWICK_TEST_TIMEOUT} LABELS ${name})
  endif()
  if(ui)
    add_executable(test_${name}_ui ${ui})
    target_compile_options(test_${name}_ui PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
    target_link_libraries(test_${name}_ui PRIVATE sw_test_main_ui ${A_LINK} ${A_UI_LINK})
    gtest_discover_tests(test_${name}_ui DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${SONWICK_TEST_TIMEOUT} LABELS ${name})
  endif()
endfunction()

# sw_benchmark(NAME LINK ...): bench/NAME.cpp becomes one Google Benchmark program.
function(sw_benchmark name)
  cmake_parse_arguments(A "" "" "LINK" ${ARGN})
  add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE sw_common benchmark::benchmark_main ${A_LINK})
endfunction()

# sw_embed_resources(TARGET [DEPENDS <targets or files>] RESOURCES <name> <file> [<name> <file>]...)
# Compiles each file (usually made at build time by a custom command that DEPENDS names) into the
# program TARGET, or into every program that links the library TARGET; found at run time by
# FindEmbeddedResource(<name>). All of a target's resources go into one generated source: a
# translation unit apiece cost a compiler start and the parse of its headers for each picture of
# a kilobyte, most of the time these took in a cold build.
function(sw_embed_resources target)
  cmake_parse_arguments(A "" "" "DEPENDS;RESOURCES" ${ARGN})
  set(names)
  set(files)
  while(A_RESOURCES)
    list(POP_FRONT A_RESOURCES name file)
    if(NOT file)
      message(FATAL_ERROR "sw_embed_resources(${target}): resource ${name} has no file")
    endif()
    list(APPEND names ${name})
    list(APPEND files ${file})
  endwhile()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded_${target}.cpp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/EmbedResource.cmake)
  string(REPLACE ";" "$<SEMICOLON>" name_list "${names}")
  string(REPLACE ";" "$<SEMICOLON>" file_list "${files}")
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${file_list} -DNAMES=${name_list} -DOUTPUT=${source}
            -P ${script}
    DEPENDS ${files} ${script} ${A_DEPENDS}
    COMMENT "Embedding the resources of ${target}" VERBATIM)
  add_library(sw_resources_${target} OBJECT ${source})
  target_link_libraries(sw_resources_${target} PRIVATE sw_platform)
  # The registration has no symbol that anything refers to, so a static library would drop it:
  # the object goes straight into every program that links the library instead.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:sw_resources_${target}>)
  else()
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:sw_resources_${target}>)
  endif()
endfunction()
