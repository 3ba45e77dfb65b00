cmake_minimum_required(VERSION 3.20)
# Runs the layer check on tests/layer_fixture, whose boundaries are broken
# in every way the check knows, and fails unless it reports exactly those.
#   cmake -DCHECK=check_layers.cmake -DFIXTURE=layer_fixture -P check_layers_selftest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${FIXTURE}/layers.txt -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with broken boundaries:\n${out}${err}")
endif()
set(expected
  "lib_core (core) links lib_top (top), which is not in a layer below it"
  "lib_core links lib_top, but no file of src/core includes a header of top"
  "src/base/a.h includes core/c.h, a header of core, a layer above base"
  "src/core/c.h includes base/a.h, but lib_core does not link lib_base"
  "tests/graphics/g_test.cpp includes core/c.h, a header of core, which lib_graphics does not reach")
foreach(line IN LISTS expected)
  string(FIND "${err}" "layer fault: ${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layer check did not report: ${line}\nit said:\n${err}")
  endif()
endforeach()
string(REGEX MATCHALL "layer fault: [^\n]*" reported "${err}")
list(LENGTH reported n)
list(LENGTH expected want)
if(NOT n EQUAL want)
  message(FATAL_ERROR "the layer check reported ${n} faults, not ${want}:\n${err}")
endif()
message(STATUS "the layer check finds every broken boundary of the fixture")
