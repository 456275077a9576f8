# Compile options shared by every target of the project.
add_library(velra_options INTERFACE)
# The game's float code must round exactly as written: no contraction into fused
# multiply-adds and no fast-math anywhere.
# Warnings are errors in our own code (the game, the runtime, the host code,
# the launcher, the tests and the benchmarks); third-party headers come in as
# system headers and stay outside it.
target_compile_options(velra_options INTERFACE
  -ffp-contract=off -fno-fast-math -fno-strict-aliasing
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Werror)
if(WIN32)
  target_compile_definitions(velra_options INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0A00)
  target_link_options(velra_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# Precompiled headers: the standard, third-party and guest headers that most
# files of a target include, parsed once per target. The headers are named
# verbatim (no absolute paths), so that the compiler cache serves a second
# clone of the same commit.
function(velra_precompile target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()
set(VELRA_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring>
    <functional> <map> <memory> <mutex> <string> <string_view> <thread> <vector>)
