# Building Win32 programs and modules with Debian's mingw-w64 cross compiler: the host that runs
# Win32 plug-ins under Wine, and the Win32 modules the tests load into it.

find_program(MINGW_CXX x86_64-w64-mingw32-g++)
if(NOT MINGW_CXX)
  message(FATAL_ERROR "x86_64-w64-mingw32-g++ not found: run scripts/install-packages")
endif()
find_program(CCACHE_PROGRAM ccache)

# win32_add_binary(target OUTPUT file SOURCES ... [DEPENDS headers...] [OPTIONS flags...]):
# compiles and links the sources in one step, statically, so the result needs no DLL of mingw's.
function(win32_add_binary target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES;DEPENDS;OPTIONS" ${ARGN})
  set(sources)
  foreach(source ${ARG_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    list(APPEND sources ${path})
  endforeach()
  set(warnings -Wall -Wextra)
  if(QUORVEX_WERROR)
    list(APPEND warnings -Werror)
  endif()
  set(launcher)
  if(CCACHE_PROGRAM)
    set(launcher ${CCACHE_PROGRAM})
  endif()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${launcher} ${MINGW_CXX} -std=c++20 -O2 ${warnings}
            -I${CMAKE_SOURCE_DIR}
            -static -static-libgcc -static-libstdc++ ${ARG_OPTIONS} ${sources} -o ${ARG_OUTPUT}
    DEPENDS ${sources} ${ARG_DEPENDS}
    COMMENT "Building Win32 ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
