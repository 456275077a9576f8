# Guest image generation: scans translated sources for function bodies
# (PPC_FUNC_IMPL(__imp__sub_X)) and hooks (PPC_FUNC(sub_X)) and generates
#   <out>/include/velra_pch.h   one declaration per guest function
#   <out>/function_table.cpp    the guest function table, in address order
#   <out>/forwarders.cpp        sub_X -> __imp__sub_X for every body no hook claims
set(VELRA_GUEST_GEN ${PROJECT_SOURCE_DIR}/tools/gen_guest_image.py)

# velra_guest_declarations(NAME <name> BODIES <files>) -> ${NAME}_INCLUDE_DIR
function(velra_guest_declarations)
  cmake_parse_arguments(A "" "NAME" "BODIES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME})
  set(list_file ${out}/bodies.txt)
  string(REPLACE ";" "\n" body_lines "${A_BODIES}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${body_lines}\n")
  add_custom_command(
    OUTPUT ${out}/include/velra_pch.h
    COMMAND ${Python3_EXECUTABLE} ${VELRA_GUEST_GEN} pch --bodies ${list_file}
            --out ${out}/include/velra_pch.h
    DEPENDS ${A_BODIES} ${list_file} ${VELRA_GUEST_GEN}
    COMMENT "Generating guest declarations (${A_NAME})"
    VERBATIM)
  add_custom_target(${A_NAME}_pch DEPENDS ${out}/include/velra_pch.h)
  set(${A_NAME}_INCLUDE_DIR ${out}/include PARENT_SCOPE)
endfunction()

# velra_guest_table(TARGET <exe> NAME <name> BODIES <files> HOOKS <files>)
# adds the function table and forwarders for exactly this set of bodies and hooks.
function(velra_guest_table)
  cmake_parse_arguments(A "" "TARGET;NAME" "BODIES;HOOKS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME})
  set(body_list ${out}/table_bodies.txt)
  set(hook_list ${out}/table_hooks.txt)
  string(REPLACE ";" "\n" body_lines "${A_BODIES}")
  string(REPLACE ";" "\n" hook_lines "${A_HOOKS}")
  file(CONFIGURE OUTPUT ${body_list} CONTENT "${body_lines}\n")
  file(CONFIGURE OUTPUT ${hook_list} CONTENT "${hook_lines}\n")
  add_custom_command(
    OUTPUT ${out}/function_table.cpp ${out}/forwarders.cpp
    COMMAND ${Python3_EXECUTABLE} ${VELRA_GUEST_GEN} table --bodies ${body_list}
            --hooks ${hook_list} --out-dir ${out}
    DEPENDS ${A_BODIES} ${A_HOOKS} ${body_list} ${hook_list} ${VELRA_GUEST_GEN}
    COMMENT "Generating guest function table (${A_NAME})"
    VERBATIM)
  target_sources(${A_TARGET} PRIVATE ${out}/function_table.cpp ${out}/forwarders.cpp)
endfunction()
