# The layers, lowest first. A library may link only libraries of layers below
# its own, and its files may include only headers of its own folder and of
# the libraries its link line names (tests/check_layers.cmake checks both).
set(ORVANE_LAYERS platform/base platform/graphics platform/print platform/ui core images document reader viewer
    host)

# orvane_library(NAME DIR [DEPS...])
# A static library of every .cpp in DIR (not recursive) but main.cpp. A folder
# that has no sources yet becomes an interface library so that the link graph
# stays whole.
#
# Each library has an include root of its own in the build tree that holds
# only its folder (a link to src/DIR); the roots of the libraries it links
# come with them. A header of a layer the library does not link is therefore
# not found, and an upward include fails to compile.
function(orvane_library name dir)
  string(REGEX REPLACE "^src/" "" folder "${dir}")
  list(FIND ORVANE_LAYERS "${folder}" rank)
  if(rank LESS 0)
    message(FATAL_ERROR "${name}: ${folder} is not one of the layers in ORVANE_LAYERS")
  endif()
  set(internal)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^orvane_")
      get_property(dep_folder GLOBAL PROPERTY ORVANE_FOLDER_${dep})
      if(NOT dep_folder)
        message(FATAL_ERROR "${name} links ${dep}, which is not defined before it")
      endif()
      list(FIND ORVANE_LAYERS "${dep_folder}" dep_rank)
      if(NOT dep_rank LESS rank)
        message(FATAL_ERROR "${name} (${folder}) links ${dep} (${dep_folder}), which is not below it")
      endif()
      list(APPEND internal ${dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ORVANE_FOLDER_${name} "${folder}")
  list(JOIN internal "," internal_text)
  set_property(GLOBAL APPEND PROPERTY ORVANE_LAYER_TABLE "${name} ${folder} ${internal_text}")

  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  set(link ${root}/${folder})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} old_target)
    if(NOT old_target STREQUAL "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
      file(REMOVE ${link}) # the source tree moved
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${link} SYMBOLIC)
  endif()

  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
  # A folder's main.cpp is a program's entry point, not part of its library.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# orvane_write_layer_table(FILE)
# One line per library defined so far: name, folder, the orvane libraries its
# link line names (comma-separated). The layer check reads it.
function(orvane_write_layer_table file)
  get_property(table GLOBAL PROPERTY ORVANE_LAYER_TABLE)
  list(JOIN ORVANE_LAYERS "," layers)
  set(text "layers ${layers}\n")
  foreach(line IN LISTS table)
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# orvane_test(NAME DIR LIBS...)
# One GoogleTest program of every .cpp in DIR; each test case becomes a CTest
# test. The working directory is the source tree so fixtures resolve the same
# way wherever the build lives.
function(orvane_test name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVANE_CORPORA_DIR="${PROJECT_SOURCE_DIR}/../shared/corpora")
  # Each case carries its program's name as a label, so that one program's
  # cases can be run alone (scripts/run-tests builds, runs and removes one
  # program at a time).
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 LABELS ${name})
  set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_PROGRAMS
               "${name}\t$<TARGET_FILE:${name}>\t${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir")
endfunction()

# orvane_write_test_programs(FILE)
# One line per test program defined so far: target, program file, the folder
# of its object files, separated by tabs (paths may hold spaces).
function(orvane_write_test_programs file)
  get_property(programs GLOBAL PROPERTY ORVANE_TEST_PROGRAMS)
  list(JOIN programs "\n" text)
  file(GENERATE OUTPUT ${file} CONTENT "${text}\n")
endfunction()
