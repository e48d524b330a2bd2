# The web build (emcmake cmake -B build-web): the same game, machine
# services and run set-up compiled to WebAssembly with the browser host,
# laid out as a static site in build-web/site: index.html, zeb.js and
# zeb.wasm, the web app manifest and its icons, the service worker that
# keeps the site for offline play (sw.js) and the picture shown for links
# to the page; nothing fetched from elsewhere. scripts/zeb web builds and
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
# The page reads key bindings by zeb.conf's own rules (settings_file).
list(APPEND ZEB_WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/program/run_setup.cpp
     ${CMAKE_SOURCE_DIR}/src/program/settings_file.cpp)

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
  # SHELL: keeps the option each time; CMake would drop a repeated one.
  "SHELL:--extern-post-js ${ZEB_WEB_DIR}/controls.js"
  "SHELL:--extern-post-js ${ZEB_WEB_DIR}/app.js"
  "SHELL:--extern-post-js ${ZEB_WEB_DIR}/page.js")
set_property(TARGET zeb_web APPEND PROPERTY LINK_DEPENDS
  ${ZEB_WEB_DIR}/library_zeb.js ${ZEB_WEB_DIR}/module.js ${ZEB_WEB_DIR}/controls.js
  ${ZEB_WEB_DIR}/app.js
  ${ZEB_WEB_DIR}/page.js)

# Where the site will be served from, as https://example.org/zeb/: links to
# the page shared in chats then show its picture (og:image wants a whole
# address). Without it the picture is named relative to the page, which
# most link previews follow as well.
set(ZEB_SITE_ADDRESS "" CACHE STRING "The address the site is served from, ending in /")
set(ZEB_SITE_PREVIEW "${ZEB_SITE_ADDRESS}preview.png")
set(ZEB_SITE_URL_TAG "")
if(ZEB_SITE_ADDRESS)
  set(ZEB_SITE_URL_TAG "<meta property=\"og:url\" content=\"${ZEB_SITE_ADDRESS}\">")
endif()
configure_file(${ZEB_WEB_DIR}/index.html ${ZEB_SITE_DIR}/index.html @ONLY)

# The files beside the page: the manifest, the icons (drawn from the hero
# sprite by zeb_make_icon --web and kept in data/web, as the web build has
# no native tool to run) and the picture for links (the title screen).
set(ZEB_SITE_FILES ${ZEB_SITE_DIR}/index.html)
foreach(file ${ZEB_WEB_DIR}/manifest.json ${CMAKE_SOURCE_DIR}/data/web/favicon.png
             ${CMAKE_SOURCE_DIR}/data/web/icon-192.png ${CMAKE_SOURCE_DIR}/data/web/icon-512.png
             ${CMAKE_SOURCE_DIR}/data/web/icon-maskable-512.png
             ${CMAKE_SOURCE_DIR}/data/web/apple-touch-icon.png)
  get_filename_component(name ${file} NAME)
  add_custom_command(
    OUTPUT ${ZEB_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${ZEB_SITE_DIR}/${name}
    DEPENDS ${file})
  list(APPEND ZEB_SITE_FILES ${ZEB_SITE_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${ZEB_SITE_DIR}/preview.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/pictures/title-4x3.png
          ${ZEB_SITE_DIR}/preview.png
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/pictures/title-4x3.png)
list(APPEND ZEB_SITE_FILES ${ZEB_SITE_DIR}/preview.png)
# The hall of fame's part of the page, shown only where the site has one.
add_custom_command(
  OUTPUT ${ZEB_SITE_DIR}/hall.js
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEB_WEB_DIR}/hall.js ${ZEB_SITE_DIR}/hall.js
  DEPENDS ${ZEB_WEB_DIR}/hall.js
  COMMENT "Laying out the hall of fame's part of the page")
list(APPEND ZEB_SITE_FILES ${ZEB_SITE_DIR}/hall.js)

# The service worker, written last: it names every file of the site with
# its SHA-256 and carries the build's version, a hash of them all, so any
# change to any file is a new build for the browsers that keep the site.
add_custom_command(
  OUTPUT ${ZEB_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${ZEB_SITE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake
  DEPENDS zeb_web ${ZEB_SITE_FILES} ${ZEB_WEB_DIR}/sw.js ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake
  COMMENT "Laying out the page and its service worker")
add_custom_target(zeb_site ALL DEPENDS ${ZEB_SITE_DIR}/sw.js ${ZEB_SITE_FILES} zeb_web)
