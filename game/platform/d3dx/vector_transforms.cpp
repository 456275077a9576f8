// Vector transforms of the platform's D3DX library: three floats through a
// 64-byte matrix of big-endian floats, row-major, for row vectors.
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::r32;

// r3 = destination (3 floats), r4 = source, r5 = matrix: x·row0 + y·row1 +
// z·row2, plus row3 for a point.
void transform(PPCContext& ctx, uint8_t* base, bool point) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4), m = r32(ctx.r5);
  const float x = guest::load_f32(base, src), y = guest::load_f32(base, src + 4),
              z = guest::load_f32(base, src + 8);
  float out[3];
  for (uint32_t j = 0; j < 3; ++j) {
    float v = x * guest::load_f32(base, m + 4 * j);
    v = v + y * guest::load_f32(base, m + 16 + 4 * j);
    v = v + z * guest::load_f32(base, m + 32 + 4 * j);
    if (point) v = v + guest::load_f32(base, m + 48 + 4 * j);
    out[j] = v;
  }
  for (uint32_t j = 0; j < 3; ++j) guest::store_f32(base, dest + 4 * j, out[j]);
}

}  // namespace

// Direction transform: r3 = destination (3 floats), r4 = source, r5 = matrix:
// x·row0 + y·row1 + z·row2.
PPC_FUNC_IMPL(__imp__sub_8278D880) { transform(ctx, base, false); }

// Point transform without division: x·row0 + y·row1 + z·row2 + row3.
PPC_FUNC_IMPL(__imp__sub_8278D910) { transform(ctx, base, true); }
