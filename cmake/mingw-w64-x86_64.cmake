# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix thread model, whose C++ library has std::thread and std::mutex):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# scripts/zeb windows builds SDL2, libpng and googletest with this same file
# and keys its kept builds of them by this file's contents.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEB_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEB_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEB_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEB_MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW tree and the prefixes named in
# CMAKE_PREFIX_PATH, never from the build machine's own /usr; the build's
# programs (pkg-config, python3) still come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZEB_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The prefix SDL2, libpng and googletest were installed in
# (-DZEB_WINDOWS_PREFIX=...), searched as a root of its own.
if(ZEB_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZEB_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEB_WINDOWS_PREFIX)
