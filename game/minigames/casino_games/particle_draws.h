// The random draws and the direction helper that the casino's sparkle and
// splash emitters share.
#pragma once

#include <immintrin.h>

#include <cmath>

#include "core/engine/vector_lanes.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

// A unit draw of the engine's shared generator.
inline float unit_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A random vector of the engine's shared generator, as four lanes.
inline __m128 vector_draw(PPCContext& ctx, uint8_t* base) {
  sub_827424D0(ctx, base);
  return _mm_setr_ps(guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
                     guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3));
}

// v scaled to unit length over x, y and z (all four lanes scaled); a zero
// length gives the zero vector.
inline __m128 unit_or_zero(__m128 v) {
  namespace lanes = engine::lanes;
  const engine::Vec4 f = lanes::vec(v);
  const float length = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
  if (length == 0.0f) return _mm_setzero_ps();
  return lanes::mul(v, lanes::splat(1.0f / std::sqrt(length)));
}

}  // namespace velra::game::casino_games
