# Writes the site's service worker (SITE_DIR/sw.js) from src/web/sw.js: the
# files it keeps for offline play, each with its SHA-256, and the build's
# version, a hash of those. Every file of the site is kept but the service
# worker itself and the picture for links, which only link previews fetch.
#   cmake -DSITE_DIR=<the built site> -P cmake/web_offline.cmake
# The web build runs it after every other file of the site is in place; the
# browser tests run it on a site they change, as a new build.
cmake_minimum_required(VERSION 3.16)
if(NOT SITE_DIR OR NOT IS_DIRECTORY "${SITE_DIR}")
  message(FATAL_ERROR "web_offline.cmake: SITE_DIR must name the built site")
endif()
set(left_out sw.js preview.png)
file(GLOB names RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(SORT names)
set(ZEB_SITE_FILES "")
set(listing "")
foreach(name ${names})
  if(IS_DIRECTORY "${SITE_DIR}/${name}" OR name IN_LIST left_out)
    continue()
  endif()
  file(SHA256 "${SITE_DIR}/${name}" hash)
  string(APPEND ZEB_SITE_FILES "  ['${name}', '${hash}'],\n")
  string(APPEND listing "${name} ${hash}\n")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING "${version}" 0 16 ZEB_SITE_VERSION)
configure_file("${CMAKE_CURRENT_LIST_DIR}/../src/web/sw.js" "${SITE_DIR}/sw.js" @ONLY)
