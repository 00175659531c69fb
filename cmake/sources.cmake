# The game's sources, chosen the same way by every build (native, fuzz and browser):
# every .cpp under src/, except that a file named for a platform, <module>_<platform>.cpp,
# is built only for its own platform. A new platform file needs no build change, and
# can never reach another platform's build.
set(ZESTREL_PLATFORMS native web)

# zestrel_game_sources(VAR PLATFORM): the sources of PLATFORM (native or web) into VAR.
function(zestrel_game_sources var platform)
  if(NOT platform IN_LIST ZESTREL_PLATFORMS)
    message(FATAL_ERROR "No platform ${platform}; the platforms are ${ZESTREL_PLATFORMS}")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  foreach(other ${ZESTREL_PLATFORMS})
    if(NOT other STREQUAL platform)
      list(FILTER sources EXCLUDE REGEX "_${other}\\.cpp$")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
