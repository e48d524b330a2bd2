# The layers of src/ point one way: machine <- world <- play <- shell <- the
# programs (src/main.cpp and the headers beside it, and any other directory,
# such as src/web/ for the page). A file of a layer may include the headers
# of its own layer and of the layers below it, never of one above; and
# everything, the programs included, leaves the host's display, keyboard and
# sound (SDL, the browser, X11) to the machine layer.
# Run by ctest as LayerIncludes:
#   cmake -DSOURCE_DIR=<the repository> -P cmake/check_layers.cmake
cmake_minimum_required(VERSION 3.16)
set(layers machine world play shell)
set(offences "")

# The includes of `file` (under `top`, src or tests) that lie above the
# layer at index `own`: a header directly in src/ or in a program's
# directory lies above every layer; the tests' own support lies beside
# every layer of tests.
function(check_includes top file own)
  file(STRINGS ${SOURCE_DIR}/${top}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+/" target "${header}")
    string(REPLACE "/" "" target "${target}")
    list(FIND layers "${target}" theirs)
    if(theirs EQUAL -1)
      list(LENGTH layers theirs)
    endif()
    if(theirs GREATER own AND NOT (top STREQUAL "tests" AND target STREQUAL "support"))
      string(APPEND offences "  ${top}/${file} includes \"${header}\"\n")
    endif()
  endforeach()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

# The layer of a file is the first directory of its path. A file directly
# in src/ or in a directory that is no layer is a program's and may include
# every layer, but touches the host only through src/machine/ too. The tests
# of a layer (tests/machine, tests/world, ...) keep to the same rule; the
# tests of the programs (tests/program) and those of the whole (packaging,
# robustness, golden) may include everything.
foreach(top src tests)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/${top}
       ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  list(LENGTH files ${top}Count)
  foreach(file ${files})
    string(REGEX MATCH "^[^/]+/" dir "${file}")
    string(REPLACE "/" "" dir "${dir}")
    if(top STREQUAL "src" AND NOT dir STREQUAL "machine")
      file(STRINGS ${SOURCE_DIR}/src/${file} hosts
           REGEX "^[ \t]*#[ \t]*include[ \t]*<(SDL|emscripten|X11/|xcb/)")
      foreach(line ${hosts})
        string(APPEND offences "  src/${file}: ${line} (only src/machine/ touches the host)\n")
      endforeach()
    endif()
    list(FIND layers "${dir}" own)
    if(NOT own EQUAL -1)
      check_includes(${top} ${file} ${own})
    endif()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "Includes against the layers (machine <- world <- play <- shell <- main):\n${offences}")
endif()
message(STATUS "${srcCount} files of src/ and ${testsCount} of tests/ keep to the layers")
