# The Windows program, cross-built with cmake/mingw-w64-x86_64.cmake
# (scripts/zeb windows): zeb.exe of the desktop's kind with its icon, version
# and manifest, the zip a player downloads, and the checks that run it under
# Wine. No manual page, .deb or install layout here: those are Linux's.
enable_language(RC)

# Double-clicked, no console window opens; started from a terminal the
# program attaches to the terminal's (src/os/console_windows.cpp).
set_target_properties(zeb PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(zeb PRIVATE -s)

# The resources: the hero at every size Windows shows it (PNG pictures in
# one .ico), the manifest (UTF-8 as the code page, the display's own
# pixels) and the version.
set(ZEB_ICO ${CMAKE_BINARY_DIR}/generated/zeb.ico)
add_custom_command(
  OUTPUT ${ZEB_ICO}
  COMMAND ${ZEB_MAKE_ICON} --ico ${ZEB_ICO} 16 24 32 48 64 256
  DEPENDS ${ZEB_MAKE_ICON_DEPENDS}
  COMMENT "Drawing the program's icon from the hero sprite")
set(ZEB_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(ZEB_VERSION_QUAD "${PROJECT_VERSION}.0")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE ZEB_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
string(REPLACE "(c)" "\\251" ZEB_COPYRIGHT "${ZEB_COPYRIGHT}")
set(ZEB_MANIFEST ${CMAKE_BINARY_DIR}/generated/zeb.exe.manifest)
configure_file(data/windows/zeb.exe.manifest.in ${ZEB_MANIFEST} @ONLY)
set(ZEB_RC ${CMAKE_BINARY_DIR}/generated/zeb.rc)
configure_file(data/windows/zeb.rc.in ${ZEB_RC} @ONLY)
target_sources(zeb PRIVATE ${ZEB_RC})
set_source_files_properties(${ZEB_RC} PROPERTIES OBJECT_DEPENDS "${ZEB_ICO};${ZEB_MANIFEST}")

# The zip: zeb.exe, the players' README, the licence, and the licences of
# what is built into zeb.exe, from Debian's copyright files of each (SDL2
# and libpng from their source packages, zlib and the MinGW-w64 and GCC
# runtimes from the packages that brought them). Text files get Windows'
# line ends, for Notepad.
set(ZEB_ZIP_NAME zeb-${PROJECT_VERSION}-windows-x64)
set(ZEB_ZIP ${CMAKE_BINARY_DIR}/${ZEB_ZIP_NAME}.zip)
set(ZEB_ZIP_DIR ${CMAKE_BINARY_DIR}/zip)
set(ZEB_ZIP_TEXTS
  README.txt:${CMAKE_BINARY_DIR}/generated/README.txt
  LICENSE.txt:${CMAKE_SOURCE_DIR}/LICENSE
  licenses/SDL2.txt:${ZEB_WINDOWS_PREFIX}/share/licenses/SDL2.txt
  licenses/libpng.txt:${ZEB_WINDOWS_PREFIX}/share/licenses/libpng.txt
  licenses/zlib.txt:/usr/share/doc/libz-mingw-w64-dev/copyright
  licenses/mingw-w64.txt:/usr/share/doc/mingw-w64-x86-64-dev/copyright
  licenses/gcc-runtime.txt:/usr/share/doc/gcc-mingw-w64-base/copyright)
configure_file(data/windows/README.txt.in ${CMAKE_BINARY_DIR}/generated/README.txt @ONLY)
set(ZEB_ZIP_FILES zeb.exe)
foreach(entry ${ZEB_ZIP_TEXTS})
  string(REGEX MATCH "^[^:]+" name "${entry}")
  string(REGEX REPLACE "^[^:]+:" "" source "${entry}")
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: the zip's ${name} is made from it")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${ZEB_ZIP_DIR}/${name} "${text}")
  list(APPEND ZEB_ZIP_FILES ${name})
  list(APPEND ZEB_ZIP_DEPENDS ${ZEB_ZIP_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${ZEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zeb> ${ZEB_ZIP_DIR}/zeb.exe
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${ZEB_ZIP_DIR}
          ${CMAKE_COMMAND} -E tar cf ${ZEB_ZIP} --format=zip ${ZEB_ZIP_FILES}
  DEPENDS zeb ${ZEB_ZIP_DEPENDS}
  COMMENT "Packing ${ZEB_ZIP_NAME}.zip")
add_custom_target(zeb_zip ALL DEPENDS ${ZEB_ZIP})

if(NOT ZEB_BUILD_TESTS)
  return()
endif()

# The checks under Wine. scripts/zeb windows runs them (ctest in the build
# folder) after the Linux build's tests; each runs zeb.exe or a test program
# through wine/run, which keeps a Wine of its own in wine/ of this folder:
# its prefix, no debugging output, and a sound device that plays to nowhere
# (ALSA's null device), so that SDL's audio opens and standard error holds
# the program's own lines alone.
enable_testing()
set(ZEB_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
configure_file(tests/windows/wine-run.in ${ZEB_WINE_DIR}/run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
configure_file(tests/windows/alsa.conf ${ZEB_WINE_DIR}/alsa.conf COPYONLY)
set_target_properties(zeb PROPERTIES CROSSCOMPILING_EMULATOR ${ZEB_WINE_DIR}/run)

# The unit tests that start no process, cross-built and run under Wine: a
# test file that runs the program (run_zeb.h) or a window
# (virtual_display.h) is the Linux build's alone.
find_package(GTest REQUIRED CONFIG)
set(ZEB_WINDOWS_TEST_SUPPORT)
file(GLOB ZEB_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
foreach(source ${ZEB_TEST_SUPPORT_SOURCES})
  file(READ ${source} text)
  if(NOT text MATCHES "<unistd\\.h>")
    list(APPEND ZEB_WINDOWS_TEST_SUPPORT ${source})
  endif()
endforeach()
add_library(zeb_test_support STATIC ${ZEB_WINDOWS_TEST_SUPPORT})
target_include_directories(zeb_test_support PUBLIC tests)
target_link_libraries(zeb_test_support PUBLIC zeb_machine PNG::PNG GTest::gtest)
target_compile_definitions(zeb_test_support PUBLIC ZEB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
foreach(entry machine:zeb_machine host:zeb_host screenshot:zeb_screenshot os:zeb_os
              world:zeb_world play:zeb_play shell:zeb_shell program:zeb_program)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 area)
  list(GET entry 1 library)
  file(GLOB candidates CONFIGURE_DEPENDS tests/${area}/*.cpp)
  set(sources)
  foreach(source ${candidates})
    file(READ ${source} text)
    if(NOT text MATCHES "support/(run_zeb|virtual_display)\\.h")
      list(APPEND sources ${source})
    endif()
  endforeach()
  if(sources)
    add_executable(${area}_tests ${sources})
    target_link_libraries(${area}_tests PRIVATE ${library} zeb_test_support GTest::gtest_main)
    set_target_properties(${area}_tests PROPERTIES CROSSCOMPILING_EMULATOR ${ZEB_WINE_DIR}/run)
    add_test(NAME Windows.Unit.${area} COMMAND ${area}_tests --gtest_brief=1)
    set_tests_properties(Windows.Unit.${area} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endforeach()

# zeb.exe against the Linux program (ZEB_LINUX_BINARY, the Linux build's
# zeb): the same replays give the same bytes, the high-score file is kept as
# on Linux, the command line answers alike, the window plays, and the zip
# holds what a player needs and zeb.exe no DLL of its own.
# The desktop's way to start a program, for the checks of a double-click.
add_executable(desktop_start tests/windows/desktop_start.cpp)
set(ZEB_LINUX_BINARY "" CACHE FILEPATH "The Linux build's zeb, which zeb.exe is held to")
find_package(Python3 COMPONENTS Interpreter REQUIRED)
foreach(group Replays HighScores CommandLine Desktop Window Package)
  add_test(NAME Windows.${group}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/windows/wine_test.py
            --wine ${ZEB_WINE_DIR}/run --exe $<TARGET_FILE:zeb> --zip ${ZEB_ZIP}
            --desktop-start $<TARGET_FILE:desktop_start> --icon ${ZEB_ICO}
            --linux-zeb "${ZEB_LINUX_BINARY}" --source ${CMAKE_SOURCE_DIR}
            --objdump ${CMAKE_OBJDUMP} ${group})
  set_tests_properties(Windows.${group} PROPERTIES TIMEOUT 600)
endforeach()
