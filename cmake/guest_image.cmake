# Guest image generation: scans translated sources for function bodies
# (PPC_FUNC_IMPL(__imp__sub_X)) and hooks (PPC_FUNC(sub_X)) and generates
#   <out>/<source>/velra_pch.h  for each consuming source, the declarations of
#                               the guest functions it (or a shared header) names
#   <out>/function_table.cpp    the guest function table, in address order
#   <out>/forwarders.cpp        sub_X -> __imp__sub_X for every body no hook claims
# and turns the data files of data-driven routines into sources of bodies.
set(VELRA_GUEST_GEN ${PROJECT_SOURCE_DIR}/tools/gen_guest_image.py)

# velra_guest_declarations(NAME <name> TARGETS <targets> BODIES <files>
#                          CONSUMERS <files> [HEADERS <files>] [INDEX])
# gives each consuming source its own velra_pch.h: one folder per source, put on
# that source's include path in the targets that compile it. A source's
# declarations change only when the set of guest functions it names changes,
# so adding a routine rebuilds its callers and nothing else (and the compiler
# cache serves every other object). With INDEX the build also writes
# <build>/<dir>/<name>_decls/guest_functions.tsv and prints the count of bodies and least forms.
function(velra_guest_declarations)
  cmake_parse_arguments(A "INDEX" "NAME" "TARGETS;BODIES;CONSUMERS;HEADERS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_decls)
  foreach(kind BODIES CONSUMERS HEADERS)
    string(TOLOWER ${kind} list)
    string(REPLACE ";" "\n" lines "${A_${kind}}")
    file(CONFIGURE OUTPUT ${out}/${list}.txt CONTENT "${lines}\n")
  endforeach()
  set(outputs)
  set(members)
  foreach(source ${A_CONSUMERS})
    # a unity batch: its declarations follow the sources it includes
    get_source_file_property(batch ${source} VELRA_UNITY_MEMBERS)
    if(batch)
      list(APPEND members ${batch})
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
    string(REPLACE ".." "_" rel "${rel}")
    list(APPEND outputs ${out}/${rel}/velra_pch.h)
    set_source_files_properties(${source} TARGET_DIRECTORY ${A_TARGETS}
      PROPERTIES INCLUDE_DIRECTORIES ${out}/${rel})
  endforeach()
  set(index_args)
  if(A_INDEX)
    list(APPEND outputs ${out}/guest_functions.tsv)
    set(index_args --index ${out}/guest_functions.tsv --label ${A_NAME})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${VELRA_GUEST_GEN} pch --bodies ${out}/bodies.txt
            --consumers ${out}/consumers.txt --headers ${out}/headers.txt
            --root ${PROJECT_SOURCE_DIR} --out-dir ${out} ${index_args}
    DEPENDS ${A_BODIES} ${A_CONSUMERS} ${members} ${A_HEADERS} ${out}/bodies.txt ${out}/consumers.txt
            ${out}/headers.txt ${VELRA_GUEST_GEN}
    COMMENT "Generating guest declarations (${A_NAME})"
    VERBATIM)
  add_custom_target(${A_NAME}_pch DEPENDS ${outputs})
  foreach(target ${A_TARGETS})
    add_dependencies(${target} ${A_NAME}_pch)
  endforeach()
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

# velra_guest_rows(SOURCES_VAR <var> INCLUDE_DIR_VAR <var> [HEADER <name>]
#                  DATA <csv files>)
# turns each data file (one CSV per family of data-driven routines, see
# tools/gen_guest_image.py) into <build>/<dir>/guest_rows/<file>.cpp, one
# literal body per row (a hook per row for a family of the hook form), and
# writes guest_rows/game_rows.h (or HEADER) with the member list of each
# family. The sources go into SOURCES_VAR, to be compiled and listed as bodies
# (hooks) like hand-written ones; the header's folder into INCLUDE_DIR_VAR. A
# malformed or doubled row stops the build, naming the data file and line.
function(velra_guest_rows)
  cmake_parse_arguments(A "" "SOURCES_VAR;INCLUDE_DIR_VAR;HEADER" "DATA" ${ARGN})
  if(NOT A_HEADER)
    set(A_HEADER game_rows.h)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/guest_rows)
  set(sources)
  foreach(data ${A_DATA})
    get_filename_component(stem ${data} NAME_WE)
    list(APPEND sources ${out}/${stem}.cpp)
  endforeach()
  if(A_DATA)
    add_custom_command(
      OUTPUT ${sources} ${out}/${A_HEADER}
      COMMAND ${Python3_EXECUTABLE} ${VELRA_GUEST_GEN} rows --root ${PROJECT_SOURCE_DIR}
              --out-dir ${out} --header ${A_HEADER} ${A_DATA}
      DEPENDS ${A_DATA} ${VELRA_GUEST_GEN}
      COMMENT "Generating guest bodies from data files"
      VERBATIM)
  endif()
  set(${A_SOURCES_VAR} ${sources} PARENT_SCOPE)
  set(${A_INCLUDE_DIR_VAR} ${out} PARENT_SCOPE)
endfunction()

# velra_use_hook_rows(<target>): a target that compiles VELRA_HOOK_SOURCES
# also compiles the hooks written from the port's data files: it sees their
# member-list header and the hooks' own headers (which the rows' @include
# lines name) and waits for them to be written.
function(velra_use_hook_rows target)
  target_include_directories(${target} PRIVATE ${VELRA_HOOK_ROWS_DIR}
                                               ${PROJECT_SOURCE_DIR}/src/velra_60fps)
  if(TARGET velra_hook_rows)
    add_dependencies(${target} velra_hook_rows)
  endif()
endfunction()

# velra_unity_batches(TARGET <target> SOURCES <files> OUT_VAR <var>)
# With VELRA_UNITY_BATCH set to N (2 or more), packs the sources of each folder
# into batches of at most N (tools/unity_batches.py: sources whose file-local
# names clash go to different batches): <build>/<dir>/<target>_unity/<folder>/
# batch_K.cpp includes its members by relative path (so the compiler cache
# serves a second clone) and is compiled instead of them; the members stay in
# the target as headers. OUT_VAR gets the sources to compile: the batches, the
# sources alone in their batch and every source with SKIP_UNITY_BUILD_INCLUSION
# set (a clash the packer misses). Give OUT_VAR as the CONSUMERS of
# velra_guest_declarations: a batch gets the union of its members'
# declarations. Batches are formed per folder, so adding a file repacks only
# its folder. With VELRA_UNITY_BATCH 0 or 1, OUT_VAR is SOURCES.
set(VELRA_UNITY_BATCH 0 CACHE STRING
  "Sources compiled together in one unity batch (0: every source alone)")
function(velra_unity_batches)
  cmake_parse_arguments(A "" "TARGET;OUT_VAR" "SOURCES" ${ARGN})
  if(VELRA_UNITY_BATCH LESS 2)
    set(${A_OUT_VAR} ${A_SOURCES} PARENT_SCOPE)
    return()
  endif()
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${A_TARGET}_unity)
  set(units)
  set(packed)
  foreach(source ${A_SOURCES})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND units ${source})
    else()
      list(APPEND packed ${source})
    endif()
  endforeach()
  string(REPLACE ";" "\n" lines "${packed}")
  file(CONFIGURE OUTPUT ${root}/sources.txt CONTENT "${lines}\n")
  set(include_args)
  foreach(dir ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/game/ppc
              ${PROJECT_SOURCE_DIR}/runtime/include ${PROJECT_SOURCE_DIR}/src/velra_60fps
              ${PROJECT_SOURCE_DIR}/tests/game ${PROJECT_SOURCE_DIR}/tests/game/support
              ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/bench)
    list(APPEND include_args -I ${dir})
  endforeach()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/unity_batches.py
            --sources ${root}/sources.txt --size ${VELRA_UNITY_BATCH} --out-dir ${root}
            --root ${PROJECT_SOURCE_DIR} --build-root ${PROJECT_BINARY_DIR} ${include_args}
    OUTPUT_VARIABLE result RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "unity batches of ${A_TARGET}: tools/unity_batches.py failed")
  endif()
  string(REPLACE "\n" ";" result "${result}")
  foreach(line ${result})
    if(line STREQUAL "")
      continue()
    endif()
    string(FIND "${line}" "\t" tab)
    if(tab LESS 0)
      list(APPEND units ${line})
      continue()
    endif()
    string(SUBSTRING "${line}" 0 ${tab} unit)
    math(EXPR from "${tab} + 1")
    string(SUBSTRING "${line}" ${from} -1 members)
    string(REPLACE "," ";" members "${members}")
    set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${unit} PROPERTIES VELRA_UNITY_MEMBERS "${members}")
    list(APPEND units ${unit})
  endforeach()
  set(${A_OUT_VAR} ${units} PARENT_SCOPE)
endfunction()
