// The per-channel blend of two packed colours, shared by the blend routine
// and the effects that colour their quads with it in their inner loops.
#pragma once

#include <cstdint>

#include "fused_inline.h"
#include "guest.h"

namespace velra::game::casino_games {

// Each 8-bit channel a + (b - a) * t in one fused step, truncated, its low 8
// bits kept (t is not clamped, so a t outside 0..1 wraps the channel).
inline uint32_t blend_colours(uint32_t from, uint32_t to, float t) {
  uint32_t out = 0;
  for (const uint32_t shift : {24u, 16u, 8u, 0u}) {
    const auto a = static_cast<float>((from >> shift) & 0xFF);
    const auto b = static_cast<float>((to >> shift) & 0xFF);
    const float c = guest::fma_inline(b - a, t, a);
    out |= (static_cast<uint32_t>(guest::to_s32(c)) & 0xFF) << shift;
  }
  return out;
}

}  // namespace velra::game::casino_games
