# Third-party libraries, all from Debian's packages. The Windows build uses the
# Debian fmt, spdlog and toml++ headers through a folder that holds only those
# three header trees: toml++ header-only, fmt and spdlog compiled once.
set(VELRA_SYSTEM_INCLUDE /usr/include CACHE PATH "Where the Debian -dev headers live")

add_library(velra_thirdparty INTERFACE)
if(WIN32)
  set(hdr_dir ${CMAKE_BINARY_DIR}/thirdparty-include)
  foreach(tree fmt spdlog toml++)
    if(NOT EXISTS ${hdr_dir}/${tree})
      file(MAKE_DIRECTORY ${hdr_dir})
      file(COPY ${VELRA_SYSTEM_INCLUDE}/${tree} DESTINATION ${hdr_dir})
    endif()
  endforeach()
  # The formatting and logging libraries' implementations are compiled once
  # (cmake/thirdparty) instead of in every file that formats or logs.
  add_library(velra_fmt STATIC ${PROJECT_SOURCE_DIR}/cmake/thirdparty/fmt_compiled.cpp)
  target_include_directories(velra_fmt SYSTEM PUBLIC ${hdr_dir})
  add_library(velra_spdlog STATIC ${PROJECT_SOURCE_DIR}/cmake/thirdparty/spdlog_compiled.cpp)
  target_compile_definitions(velra_spdlog PUBLIC
    SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL TOML_HEADER_ONLY=1)
  target_link_libraries(velra_spdlog PUBLIC velra_fmt)
  target_link_libraries(velra_thirdparty INTERFACE velra_spdlog velra_fmt)
else()
  find_package(fmt REQUIRED)
  find_package(spdlog REQUIRED)
  target_link_libraries(velra_thirdparty INTERFACE spdlog::spdlog fmt::fmt)
  target_compile_definitions(velra_thirdparty INTERFACE TOML_HEADER_ONLY=1)
endif()

# GoogleTest is built from Debian's sources so that the same test framework
# serves the native and the cross build.
set(VELRA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${VELRA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)
# On Windows, a test that fails when the binary gives a thread_local object a
# destructor: the threads layer there frees thread_local storage before it runs
# them (tests/tools/check_thread_locals.py).
function(velra_check_thread_locals target)
  if(WIN32)
    add_test(NAME ${target}_thread_locals
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/check_thread_locals.py
                     ${CMAKE_NM} ${CMAKE_OBJDUMP} $<TARGET_FILE:${target}>)
  endif()
endfunction()

# Registers a test binary with CTest: one test per case natively; under the
# Windows emulator, where every process start is expensive, one test per binary
# or, with SHARDS n, n tests that each run every n-th case (the test framework's
# own sharding), so that a long binary uses several cores.
function(velra_register_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "")
  if(CMAKE_CROSSCOMPILING)
    velra_check_thread_locals(${target})
    if(NOT arg_SHARDS OR arg_SHARDS LESS 2)
      add_test(NAME ${target} COMMAND ${target})
      set_tests_properties(${target} PROPERTIES TIMEOUT 900)
      return()
    endif()
    math(EXPR last "${arg_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${target}_shard${index} COMMAND ${target})
      set_tests_properties(${target}_shard${index} PROPERTIES TIMEOUT 900
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300)
  endif()
endfunction()
