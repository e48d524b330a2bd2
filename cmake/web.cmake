# The web build (emcmake cmake -B build-web): the same game, machine
# services and run set-up compiled to WebAssembly with the browser host,
# laid out as a static site in build-web/site: index.html, zeb.js and
# zeb.wasm, nothing fetched from elsewhere. scripts/zeb web builds and
# serves it.

# The folders the page is made of, chosen by folder as the desktop's are:
# the game, the emulated PC, what every host shares, the browser host and
# the run set-up. No SDL in a page, and no PNG files: the page shows the
# picture itself.
set(ZEB_WEB_CORE_SOURCES)
foreach(folder machine world play shell os host host/web)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  zeb_pick_platform_sources(sources)
  list(APPEND ZEB_WEB_CORE_SOURCES ${sources})
endforeach()
list(APPEND ZEB_WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/program/run_setup.cpp)

set(ZEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(ZEB_WEB_DIR ${CMAKE_SOURCE_DIR}/src/web)
file(GLOB ZEB_WEB_PROGRAM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/*.cpp)
add_executable(zeb_web ${ZEB_WEB_PROGRAM_SOURCES} ${ZEB_WEB_CORE_SOURCES} ${ZEB_FONT_CPP})
target_include_directories(zeb_web PRIVATE src)
target_compile_options(zeb_web PRIVATE -Oz)
set_target_properties(zeb_web PROPERTIES
  OUTPUT_NAME zeb
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${ZEB_SITE_DIR})
# ASYNCIFY lets a wait give the page back to the browser and resume where it
# stopped. The game reaches its waits through the hand-over's function
# pointers and the machine's backend table, so indirect calls stay
# instrumented; its stack of calls at a wait is deep, hence the bigger
# ASYNCIFY stack.
target_link_options(zeb_web PRIVATE
  -Oz
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['zeb_wait_until','zeb_load_script']"
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1
  -sEXPORT_NAME=createZeb
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0
  -lidbfs.js
  --js-library ${ZEB_WEB_DIR}/library_zeb.js
  --pre-js ${ZEB_WEB_DIR}/module.js
  # SHELL: keeps the option twice; CMake would drop a repeated one.
  "SHELL:--extern-post-js ${ZEB_WEB_DIR}/controls.js"
  "SHELL:--extern-post-js ${ZEB_WEB_DIR}/page.js")
set_property(TARGET zeb_web APPEND PROPERTY LINK_DEPENDS
  ${ZEB_WEB_DIR}/library_zeb.js ${ZEB_WEB_DIR}/module.js ${ZEB_WEB_DIR}/controls.js
  ${ZEB_WEB_DIR}/page.js)

add_custom_command(
  OUTPUT ${ZEB_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEB_WEB_DIR}/index.html ${ZEB_SITE_DIR}/index.html
  DEPENDS ${ZEB_WEB_DIR}/index.html
  COMMENT "Laying out the page")
# The hall of fame's part of the page, shown only where the site has one.
add_custom_command(
  OUTPUT ${ZEB_SITE_DIR}/hall.js
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEB_WEB_DIR}/hall.js ${ZEB_SITE_DIR}/hall.js
  DEPENDS ${ZEB_WEB_DIR}/hall.js
  COMMENT "Laying out the hall of fame's part of the page")
add_custom_target(zeb_site ALL DEPENDS ${ZEB_SITE_DIR}/index.html ${ZEB_SITE_DIR}/hall.js zeb_web)
