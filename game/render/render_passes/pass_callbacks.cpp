// Small routines of the off-screen passes: the look-to view matrix of the
// shadow-map stage and the forwarders that table entries of the target
// classes reach.
#include <cmath>

#include "velra_pch.h"

namespace {

using guest::r32;

struct Vec3 {
  float x, y, z;
};

Vec3 vec3(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2)};
}

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v scaled by the reciprocal square root of its squared length, refined by
// one Newton step r' = r (1.5 - 0.5 d r^2).
Vec3 normalised(const Vec3& v) {
  const float d = dot(v, v);
  const float estimate = 1.0f / std::sqrt(d);
  const float r = estimate * (1.5f - 0.5f * d * estimate * estimate);
  return {v.x * r, v.y * r, v.z * r};
}

}  // namespace

// Look-to view matrix: r3 = result (four rows of four floats), v1 = eye,
// v2 = view direction, v3 = up vector.
PPC_FUNC_IMPL(__imp__sub_825491F0) {
  const uint32_t out = r32(ctx.r3);
  const Vec3 eye = vec3(ctx.v[1]);
  const Vec3 z = normalised(vec3(ctx.v[2]));
  const Vec3 x = normalised(cross(vec3(ctx.v[3]), z));
  const Vec3 y = cross(z, x);
  const float rows[4][4] = {{x.x, y.x, z.x, 0.0f},
                            {x.y, y.y, z.y, 0.0f},
                            {x.z, y.z, z.z, 0.0f},
                            {-dot(x, eye), -dot(y, eye), -dot(z, eye), 1.0f}};
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t column = 0; column < 4; ++column) {
      guest::store_f32(base, out + 16 * row + 4 * column, rows[row][column]);
    }
  }
}

// Forwarder: r3 = object; its class-table slots 2, then 1.
PPC_FUNC_IMPL(__imp__sub_8254EEF0) {
  const uint32_t object = r32(ctx.r3);
  guest::call_virtual(ctx, base, object, 2);
  guest::call_virtual(ctx, base, object, 1);
}

// Forwarder: r3 = object; its class-table slots 2, then 10.
PPC_FUNC_IMPL(__imp__sub_82549450) {
  const uint32_t object = r32(ctx.r3);
  guest::call_virtual(ctx, base, object, 2);
  guest::call_virtual(ctx, base, object, 10);
}

// Forwarder: r3 = object; slot 2, then slot 1 with r4, r5 = the object's
// words +16 and +20.
PPC_FUNC_IMPL(__imp__sub_8254C130) {
  const uint32_t object = r32(ctx.r3);
  guest::call_virtual(ctx, base, object, 2);
  ctx.r4 = guest::load_u32(base, object + 16);
  ctx.r5 = guest::load_u32(base, object + 20);
  guest::call_virtual(ctx, base, object, 1);
}

// Forwarder: r3 = record; continues into slot 0 of the object in its word +4,
// or returns 0 when there is none.
PPC_FUNC_IMPL(__imp__sub_8254B2A0) {
  const uint32_t object = guest::load_u32(base, r32(ctx.r3) + 4);
  if (object == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::call_virtual(ctx, base, object, 0);
}
