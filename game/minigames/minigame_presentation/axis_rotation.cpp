// Rotation about an arbitrary axis, a helper of the minigames' 3D
// presentation that the deformed-mesh draw shares.
#include <bit>
#include <cmath>

#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kUnitFloat = 0x82063DE0;
constexpr uint32_t kZeroFloat = 0x823E9434;

// 1 / sqrt(s) refined by one Newton step, r + 0.5 r (1 - s r r).
float refined_rsqrt(float s) {
  const float r = 1.0f / std::sqrt(s);
  return r + 0.5f * r * (1.0f - s * r * r);
}

}  // namespace

// Rotation matrix about an axis: r3 = the 64-byte result, v1 = the axis (x,
// y, z; lane 3 not read), f1 = the angle in radians. The axis is normalised
// by the refined reciprocal root of its squared length (a zero axis stays
// zero); with s and c the angle's sine and cosine (the curve core's pair)
// and t = K1 - c (K1 the image's one), the rows are (t x x + c, t x y + s z,
// t x z - s y, 0), (t x y - s z, t y y + c, t y z + s x, 0), (t x z + s y,
// t y z - s x, t z z + c, 0) and (0, 0, 0, 1), the zeros and the last one
// exact. Returns r3.
PPC_FUNC_IMPL(__imp__sub_82460D20) {
  const uint32_t out = guest::r32(ctx.r3);
  const double angle = ctx.f1;
  float x = guest::v128_element(ctx.v[1], 0), y = guest::v128_element(ctx.v[1], 1);
  float z = guest::v128_element(ctx.v[1], 2);
  const float squares = x * x + y * y + z * z;
  if (squares > 0.0f) {
    const float inverse = refined_rsqrt(squares);
    x *= inverse;
    y *= inverse;
    z *= inverse;
  }
  float s, c;
  {
    guest::Frame frame(ctx, base, 0x70);
    ctx.r3 = frame.local(0x50);
    ctx.r4 = frame.local(0x54);
    ctx.f1 = static_cast<float>(angle);
    sub_82417BF8(ctx, base);
    s = guest::load_f32(base, frame.local(0x50));
    c = guest::load_f32(base, frame.local(0x54));
  }
  const float t = guest::load_f32(base, kUnitFloat) - c;
  const float tx = t * x, ty = t * y, tz = t * z;
  const float rows[4][4] = {{tx * x + c, tx * y + s * z, tx * z - s * y, 0.0f},
                            {tx * y - s * z, ty * y + c, ty * z + s * x, 0.0f},
                            {tx * z + s * y, ty * z - s * x, tz * z + c, 0.0f},
                            {0.0f, 0.0f, 0.0f, 1.0f}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, out + 16 * i + 4 * j, rows[i][j]);
  ctx.r3 = out;
}

// ---- Start values of a 24-byte card element at r3: the five floats of its
// spring (+4 to +20) become the image float 0x823E9434, copied as it
// stands, and f1 returns that float; word +0 is not written.
PPC_FUNC_IMPL(__imp__sub_82461358) {
  const uint32_t element = guest::r32(ctx.r3);
  const uint32_t start = guest::load_u32(base, kZeroFloat);
  for (uint32_t off = 4; off <= 20; off += 4) guest::store_u32(base, element + off, start);
  ctx.f1 = std::bit_cast<float>(start);
}
