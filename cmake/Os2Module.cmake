# Building OS/2-style modules: a shared object with its OS/2 file name, hidden symbols, its calls
# bound inside itself, and only the platform's border symbols exported.

set(OS2_MODULE_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/os2module.map)

# os2_add_resources(target script): compiles the resource script and links the result in.
function(os2_add_resources target script)
  get_filename_component(script_path ${script} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND rescomp ${script_path} -o ${output} -d ${output}.d
    DEPENDS rescomp ${script_path}
    DEPFILE ${output}.d
    COMMENT "Compiling resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# os2_add_module(target FILE_NAME NAME.DLL SOURCES ... [RESOURCES script] [LIBRARIES ...])
function(os2_add_module target)
  cmake_parse_arguments(ARG "" "FILE_NAME;RESOURCES" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  string(REGEX MATCH "^[^.]+" base ${ARG_FILE_NAME})
  string(REGEX MATCH "\\.[^.]+$" suffix ${ARG_FILE_NAME})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX "${suffix}")
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic
                      -Wl,--version-script=${OS2_MODULE_EXPORT_MAP})
  target_link_libraries(${target} PRIVATE os2doscalls ${ARG_LIBRARIES})
  if(ARG_RESOURCES)
    os2_add_resources(${target} ${ARG_RESOURCES})
  endif()
endfunction()

# os2_program_resources(target script): resources of a program, visible to DosGetResource.
function(os2_program_resources target script)
  os2_add_resources(${target} ${script})
  target_link_options(${target} PRIVATE
                      -Wl,--dynamic-list=${CMAKE_SOURCE_DIR}/cmake/os2program.list)
endfunction()
