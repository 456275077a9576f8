// What the water height query hands back besides the height: the triangle of
// lattice vertices that gave it and the two weights, with which race callers
// blend the vertices' second values the same way.
#pragma once

#include <cstdint>

#include "minigames/water_surface/water_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::water {

using guest::be;

// 20 bytes at the caller's address.
struct WaterSample {
  be<uint32_t> vertex[3];  // guest addresses of vertices A, B, C
  be<float> w;             // share of the row that holds A and C
  be<float> u;             // position along the edge from A to C
};
static_assert(sizeof(WaterSample) == 20);

// The water height at (x, z) on `surface`, from the buffer the water workers
// are not writing this frame; `scratch` is the WaterSample the query fills.
inline float previous_water_height(PPCContext& ctx, uint8_t* base, uint32_t scratch,
                                   uint32_t surface, float x, float z) {
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.r5 = scratch;
  ctx.r6 = surface;
  ctx.r7 = (static_cast<uint32_t>(water_header(base).buffer_index.get()) + 1) % 2;
  sub_82659828(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace velra::game::water
