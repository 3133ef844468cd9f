# Checks the include rules of docs/architecture.md: every quoted include is written from the
# repository root, and each folder includes only the folders it may depend on; the platform
# publishes only os2/ and bytes/. Run by CTest as `cmake -DSOURCE_DIR=... -P`.

# Folder, then the folders (or single headers) it may include besides itself. The first matching
# folder wins; "*" allows everything, "-folder" then takes one back.
set(rules
  "platform/os2|platform/bytes"
  "platform/bytes|platform/os2"
  "platform/posix|platform/os2 platform/bytes npapi platform/qvhost"
  "platform/pm|platform/os2 platform/bytes"
  "platform/qvhost|platform/os2 platform/bytes npapi"
  "platform/x11|platform/os2 platform/bytes"
  "npapi|platform/os2 platform/bytes"
  "registry|platform/os2 platform/bytes"
  "bridge|registry npapi platform/os2 platform/bytes"
  # The settings windows implement the bridge's settings object; they know nothing else of it.
  "settings_ui|registry npapi platform/os2 platform/bytes bridge/settings_instance.h"
  "quorvex|bridge settings_ui registry npapi platform/os2 platform/bytes"
  "browser|npapi platform/os2 platform/bytes"
  # The front door reaches the display back end through its one public header only.
  "frontdoor|npapi platform/os2 platform/bytes platform/x11/window_painter.h"
  "updater|registry platform/os2 platform/bytes"
  "lxinspect|platform/os2 platform/bytes"
  "pefind|lxinspect platform/os2 platform/bytes"
  "tools/rescomp|platform/os2 platform/bytes"
  "samples/plugins|npapi platform/os2 platform/bytes"
  # Tests, benchmarks and fuzz targets of the platform may reach its private parts.
  "tests/platform|*"
  "bench/platform|*"
  "fuzz/platform|*"
  "fuzz/pm|*"
  "tests|* -platform/posix -platform/pm -platform/qvhost -platform/x11"
  "bench|* -platform/posix -platform/pm -platform/qvhost -platform/x11"
  "fuzz|* -platform/posix -platform/pm -platform/qvhost -platform/x11")

set(folders platform npapi registry bridge settings_ui quorvex browser frontdoor updater lxinspect
            pefind tools samples tests bench fuzz)
set(sources)
foreach(folder ${folders})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  list(APPEND sources ${found})
endforeach()

set(failures 0)
foreach(source ${sources})
  set(rule_allows "")
  set(rule_folder "")
  foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 folder)
    if(source MATCHES "^${folder}/")
      list(GET parts 1 rule_allows)
      set(rule_folder ${folder})
      break()
    endif()
  endforeach()
  if(rule_folder STREQUAL "")
    continue()
  endif()
  separate_arguments(rule_allows)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" name "${line}")
    if(EXISTS ${SOURCE_DIR}/${name} AND name MATCHES "/")
      set(target "${name}")
    else()
      message(SEND_ERROR "${source}: \"${name}\" is not written from the repository root")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    if(target MATCHES "^${rule_folder}/")
      continue()
    endif()
    set(permitted FALSE)
    foreach(allowed ${rule_allows})
      if(allowed STREQUAL "*")
        set(permitted TRUE)
      elseif(allowed MATCHES "^-(.*)" AND target MATCHES "^${CMAKE_MATCH_1}/")
        set(permitted FALSE)
        break()
      elseif(target MATCHES "^${allowed}(/|$)")
        set(permitted TRUE)
      endif()
    endforeach()
    if(NOT permitted)
      message(SEND_ERROR "${source}: ${rule_folder}/ may not include \"${name}\"")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) break the folder rules")
endif()
