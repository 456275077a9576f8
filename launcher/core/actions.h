// The 24 inputs of the console pad that the player can bind, in their fixed
// order: the index is used by both binding tables, the rows of the input page
// and the bits of the gamepad input mask.
#pragma once

#include <array>
#include <cstddef>

namespace launcher {

struct BindAction {
  const char* name;        // launcher.ini, command line, and the gamepad input of the same index
  const wchar_t* label;    // row label and hint texts
  const char* defaultKey;  // default of key slot 1
};

inline constexpr size_t kActionCount = 24;
extern const std::array<BindAction, kActionCount> BindActions;

}  // namespace launcher
