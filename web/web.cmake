# The browser build: the game compiled by emscripten into zestrel.js, zestrel.wasm and
# zestrel.data (the data the native tools made), beside our own page. It uses no host
# package: SDL and the mixer are emscripten's own, zlib and libmodplug are compiled from
# Debian's source packages, which web.sh fetches into ZESTREL_WEB_DEPS.
set(ZESTREL_WEB_DEPS "${CMAKE_SOURCE_DIR}/.web-deps" CACHE PATH "Unpacked zlib and libmodplug sources")
set(ZESTREL_DATA_DIR "${CMAKE_SOURCE_DIR}/build/run" CACHE PATH "A native run folder with data/ and test.bin")
set(ZESTREL_ICON_DIR "${ZESTREL_DATA_DIR}/../packaging" CACHE PATH "The native build's drawn icons (its target icons)")
foreach(dep zlib libmodplug)
  if(NOT EXISTS ${ZESTREL_WEB_DEPS}/${dep})
    message(FATAL_ERROR "No ${dep} sources in ${ZESTREL_WEB_DEPS}: run ./web.sh, which fetches them")
  endif()
endforeach()

set(WEB_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_FLAGS -sUSE_SDL=1)

# zlib: its C files compile as they are, told that unistd.h is there (zlib's own build
# finds that out; without it gzwrite.c calls write and close undeclared, which the clang of
# Debian 13's emscripten refuses).
file(GLOB ZLIB_SOURCES ${ZESTREL_WEB_DEPS}/zlib/*.c)
add_library(web_zlib STATIC ${ZLIB_SOURCES})
target_include_directories(web_zlib PUBLIC ${ZESTREL_WEB_DEPS}/zlib)
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(web_zlib PRIVATE -O2 -w)

# libmodplug, with a configuration header of ours; the game includes it as
# <libmodplug/modplug.h>.
file(GLOB MODPLUG_SOURCES ${ZESTREL_WEB_DEPS}/libmodplug/src/*.cpp)
add_library(web_modplug STATIC ${MODPLUG_SOURCES})
configure_file(${CMAKE_SOURCE_DIR}/web/modplug-config.h ${CMAKE_BINARY_DIR}/modplug/config.h COPYONLY)
configure_file(${ZESTREL_WEB_DEPS}/libmodplug/src/modplug.h ${CMAKE_BINARY_DIR}/include/libmodplug/modplug.h COPYONLY)
target_include_directories(web_modplug PRIVATE ${CMAKE_BINARY_DIR}/modplug
  ${ZESTREL_WEB_DEPS}/libmodplug/src ${ZESTREL_WEB_DEPS}/libmodplug/src/libmodplug)
target_include_directories(web_modplug PUBLIC ${CMAKE_BINARY_DIR}/include)
target_compile_definitions(web_modplug PRIVATE HAVE_CONFIG_H MODPLUG_BUILD=1 MODPLUG_STATIC)
target_compile_options(web_modplug PRIVATE -O2 -w)
set_target_properties(web_modplug PROPERTIES CXX_STANDARD 14)   # it still declares register variables

# The game, with the browser's platform files (cmake/sources.cmake). The page scales the
# 320x240 canvas itself, so the scalers are built but never run.
zestrel_game_sources(CORE_SOURCES web)
add_executable(zestrel ${CORE_SOURCES})
target_include_directories(zestrel PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(zestrel PRIVATE MODPLUG_STATIC)
target_compile_options(zestrel PRIVATE ${WEB_FLAGS} -Wall -Wextra -Wshadow -Wno-deprecated-declarations)
target_link_libraries(zestrel PRIVATE web_modplug web_zlib)
set_target_properties(zestrel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_DIR} SUFFIX ".js")
target_link_options(zestrel PRIVATE ${WEB_FLAGS}
  -sASYNCIFY -sSTB_IMAGE=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_zestrel_state,_zestrel_page_hidden,_zestrel_press_start,_malloc,_free,_stbi_load,_stbi_load_from_memory,_stbi_image_free -sEXPORTED_RUNTIME_METHODS=UTF8ToString,callMain,FS,IDBFS
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
  "SHELL:--preload-file ${ZESTREL_DATA_DIR}/data@/data"
  "SHELL:--preload-file ${ZESTREL_DATA_DIR}/test.bin@/test.bin")
set_property(TARGET zestrel APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/storage.js
  ${ZESTREL_DATA_DIR}/data/gfx.qma ${ZESTREL_DATA_DIR}/data/music.qma
  ${ZESTREL_DATA_DIR}/data/sound.qma ${ZESTREL_DATA_DIR}/data/levels.bin)

# The page beside the game, the web app's manifest and icons.
set(PAGE_FILES index.html zestrel.css page.js manifest.webmanifest)
foreach(file ${PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${WEB_DIR}/${file} COPYONLY)
endforeach()
set(SITE_ICONS "")
foreach(size 32 192 512)
  if(NOT EXISTS ${ZESTREL_ICON_DIR}/zestrel-${size}.png)
    message(FATAL_ERROR "No icons in ${ZESTREL_ICON_DIR}: build the native tree's target icons (web.sh does)")
  endif()
  configure_file(${ZESTREL_ICON_DIR}/zestrel-${size}.png ${WEB_DIR}/zestrel-${size}.png COPYONLY)
  list(APPEND SITE_ICONS ${WEB_DIR}/zestrel-${size}.png)
endforeach()

# The service worker, stamped with the site's files and a version made of their bytes,
# so that every new build is a new worker, which replaces the cached game.
list(TRANSFORM PAGE_FILES PREPEND ${WEB_DIR}/)
add_custom_command(OUTPUT ${WEB_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${WEB_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
    -P ${CMAKE_SOURCE_DIR}/web/stamp.cmake
  DEPENDS zestrel ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/stamp.cmake ${PAGE_FILES} ${SITE_ICONS}
  COMMENT "Stamping the service worker")
add_custom_target(site ALL DEPENDS ${WEB_DIR}/sw.js)
