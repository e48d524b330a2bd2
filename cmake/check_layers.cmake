# Which folder of src/ may include which. A file may include the headers of
# its own folder and of the folders its row names, nothing else; the tests
# of a folder (tests/machine, tests/host/sdl, ...) keep to their folder's
# row and may use tests/support/ besides. The hosts' own libraries (SDL,
# Emscripten, X11) are allowed only in the folder of that host, and
# Windows' own headers only in os/ (and the Windows checks' launcher);
# code that differs between systems (_WIN32) lives only in os/ and the
# hosts.
# Run by ctest as LayerIncludes:
#   cmake -DSOURCE_DIR=<the repository> -P cmake/check_layers.cmake
cmake_minimum_required(VERSION 3.16)

# folder         may include
set(allowed_machine    "")
set(allowed_world      "machine")
set(allowed_play       "machine;world")
set(allowed_os         "")
set(allowed_shell      "machine;world;play;os")
set(allowed_host       "machine")
set(allowed_host/sdl   "machine;host;screenshot")
set(allowed_host/web   "machine;host")
set(allowed_screenshot "machine;host")
set(allowed_program    "machine;world;play;os;shell;host;host/sdl;screenshot")
set(allowed_web        "machine;world;play;os;shell;host;host/web;program")
set(allowed_hall       "machine;world;play;os;shell;program")
# The tests of the whole program, and the tools, may include every folder
# but the browser's.
set(everything "machine;world;play;os;shell;host;host/sdl;screenshot;program")
set(allowed_tests/packaging  "${everything}")
set(allowed_tests/robustness "${everything}")
set(allowed_tests/golden     "${everything}")
set(allowed_tests/windows    "")
set(allowed_tests/support    "machine")
set(allowed_tools "${everything}")
set(allowed_bench "${everything}")
set(allowed_fuzz  "${everything};hall")

# The host libraries and the folders that alone may use each.
set(host_library_SDL        "host/sdl")
set(host_library_emscripten "host/web")
set(host_library_X11/       "tests/support")
set(host_library_xcb/       "")
set(host_library_windows    "os;tests/windows")
# The folders of src/ whose code may differ between systems.
set(platform_folders os host host/sdl host/web)

set(offences "")
set(checked 0)

# The folder of src/ a header names: "host/sdl" for "host/sdl/host.h",
# "world" for "world/hero.h", "support" for "support/run_zeb.h".
function(folder_of path out)
  string(REGEX MATCH "^host/(sdl|web)/" two "${path}")
  if(two)
    string(REGEX REPLACE "/$" "" two "${two}")
    set(${out} "${two}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+/" one "${path}")
    string(REPLACE "/" "" one "${one}")
    set(${out} "${one}" PARENT_SCOPE)
  endif()
endfunction()

# Checks one file, known by its path from the repository and the row of
# the table it keeps to (`row`).
function(check_file path row)
  if(NOT DEFINED allowed_${row})
    string(APPEND offences "  ${path}: its folder (${row}) has no row in the table\n")
    set(offences "${offences}" PARENT_SCOPE)
    return()
  endif()
  set(may "${allowed_${row}}")
  string(REGEX REPLACE "^tests/" "" own "${row}")
  list(APPEND may "${own}")
  if(path MATCHES "^tests/")
    list(APPEND may support)
  endif()
  file(STRINGS ${SOURCE_DIR}/${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "/")
        continue()  # a header beside the file
      endif()
      folder_of("${header}" theirs)
      list(FIND may "${theirs}" found)
      if(found EQUAL -1)
        string(APPEND offences "  ${path} (${row}) includes \"${header}\"\n")
      endif()
    elseif(line MATCHES "include[ \t]*<(SDL|emscripten|X11/|xcb/|windows|shlobj|io\\.h)")
      set(lib "${CMAKE_MATCH_1}")
      if(lib MATCHES "^(shlobj|io\\.h)$")
        set(lib windows)
      endif()
      set(homes "${host_library_${lib}}")
      set(tests_homes "${homes}")
      list(TRANSFORM tests_homes PREPEND "tests/")
      list(FIND homes "${row}" at_home)
      list(FIND tests_homes "${row}" at_tests_home)
      if(at_home EQUAL -1 AND at_tests_home EQUAL -1)
        string(REPLACE ";" "/, " where "${homes}")
        string(APPEND offences "  ${path}: ${line} (only ${where}/ may use it)\n")
      endif()
    endif()
  endforeach()
  list(FIND platform_folders "${row}" platform)
  if(path MATCHES "^src/" AND platform EQUAL -1)
    file(STRINGS ${SOURCE_DIR}/${path} system_tests REGEX "_WIN32|_UCRT|__linux__|__EMSCRIPTEN__")
    if(system_tests)
      string(REPLACE ";" ", " where "${platform_folders}")
      string(APPEND offences "  ${path} asks which system it is built for: only ${where} may\n")
    endif()
  endif()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

# src/FOLDER/... keeps to FOLDER's row; tests/FOLDER/... to the same row
# (tests/ mirrors src/), or to its own for the tests of the whole.
foreach(top src tests tools bench fuzz)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  foreach(path ${files})
    string(REGEX REPLACE "^${top}/" "" inner "${path}")
    if(top STREQUAL "src" OR top STREQUAL "tests")
      folder_of("${inner}" folder)
      if(top STREQUAL "tests" AND NOT DEFINED allowed_${folder})
        set(row "tests/${folder}")
      else()
        set(row "${folder}")
      endif()
    else()
      set(row "${top}")
    endif()
    check_file("${path}" "${row}")
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "Includes against the table of folders:\n${offences}")
endif()
message(STATUS "${checked} files of src/, tests/, tools/, bench/ and fuzz/ keep to the table of folders")
