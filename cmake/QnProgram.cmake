# qn_program(name SOURCES a.c [b.c ...] [MODULE]): builds a program with
# qnbuild into ${CMAKE_BINARY_DIR}/programs/<name> (an executable carrying the
# program), or <name>.qnm with MODULE. The target is named program_<name>.
function(qn_program name)
  cmake_parse_arguments(P "MODULE;ALLOW_UNDEFINED" "" "SOURCES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/programs)
  set(sources)
  foreach(s ${P_SOURCES})
    get_filename_component(abs ${s} ABSOLUTE)
    list(APPEND sources ${abs})
  endforeach()
  set(options)
  if(P_MODULE)
    set(out ${dir}/${name}.qnm)
    list(APPEND options --module)
  else()
    set(out ${dir}/${name})
  endif()
  if(P_ALLOW_UNDEFINED)
    list(APPEND options --allow-undefined)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND $<TARGET_FILE:qnbuild> ${options} --runtime $<TARGET_FILE:qnrun> -o ${out} ${sources}
    DEPENDS qnbuild qnrun ${sources}
    COMMENT "Building program ${name}"
    VERBATIM)
  add_custom_target(program_${name} ALL DEPENDS ${out})
endfunction()
