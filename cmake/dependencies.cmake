# Third-party libraries, all from Debian's packages. The Windows build uses the
# Debian fmt, spdlog and toml++ headers through a folder that holds only those
# three header trees: fmt and toml++ header-only, spdlog compiled once.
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
  # fmt stays header-only; the logging library's implementation is compiled once
  # (cmake/thirdparty) instead of in every file that logs.
  add_library(velra_spdlog STATIC ${PROJECT_SOURCE_DIR}/cmake/thirdparty/spdlog_compiled.cpp)
  target_include_directories(velra_spdlog SYSTEM PUBLIC ${hdr_dir})
  target_compile_definitions(velra_spdlog PUBLIC
    FMT_HEADER_ONLY SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL TOML_HEADER_ONLY=1)
  target_link_libraries(velra_thirdparty INTERFACE velra_spdlog)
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
# Registers a test binary with CTest: one test per case natively; one test per
# binary under the Windows emulator, where every process start is expensive.
function(velra_register_tests target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 900)
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300)
  endif()
endfunction()
