# Compile options shared by every target of the project.
add_library(velra_options INTERFACE)
# The game's float code must round exactly as written: no contraction into fused
# multiply-adds and no fast-math anywhere.
target_compile_options(velra_options INTERFACE
  -ffp-contract=off -fno-fast-math -fno-strict-aliasing
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(WIN32)
  target_compile_definitions(velra_options INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0A00)
  target_link_options(velra_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()
