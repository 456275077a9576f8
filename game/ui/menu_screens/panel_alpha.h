// The colour word of the selection-screen panels' sprite items: white with
// the alpha byte of a fade product (truncated, its low 8 bits, unclamped).
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::menu_screens {

inline uint32_t panel_alpha_colour(float product) {
  const auto alpha = static_cast<uint32_t>(guest::to_s64(product)) & 0xFF;
  return (alpha << 24) | 0xFFFFFF;
}

}  // namespace velra::game::menu_screens
