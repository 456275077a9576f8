// Limb capsule surface height: in the frame of one limb (x from the root to
// the end, y toward the middle point, z across the limb plane) the capsule
// is a tube of unit radius round the two segments root-middle and
// middle-end, closed by a sphere round the middle point on the upper side and
// by caps round the root and the end on the lower side. The pair solver asks
// how high the upper or the lower surface stands at a point, to lift or lower
// ring points onto it.
#include <cmath>

#include "render/model_instances/limb_colliders.h"
#include "velra_pch.h"

using namespace velra::game::model_instances;
using guest::r32;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;  // the capsule radius in frame units
constexpr uint32_t kNil = 0x823E9434;   // x of the middle point: splits root and end side

// sqrt taken in double precision and rounded to single.
float root(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

// The height of a segment's straight line at fraction `frac` from the middle
// point toward its far end, offset by `sec` * `r` (r the tube's half-width
// at this z, sec the slope correction): b.y * (1 - frac) formed as
// -(frac * b.y - b.y), then the offset added (up) or taken off (down) fused.
float line_height(float by, float frac, float sec, float r, bool up) {
  const float along = -guest::fma(frac, by, -by);
  return guest::fma(up ? sec : -sec, r, along);
}

// The height of a sphere of unit radius round (cx, cy) at x, with zz = z * z:
// cy + or - sqrt(kUnit - (dx * dx + zz)).
float sphere_height(float unit, float x, float cx, float cy, float zz, bool up) {
  const float dx = x - cx;
  const float r = root(unit - guest::fma(dx, dx, zz));
  return up ? cy + r : cy - r;
}

float lower_surface(const LimbCapsuleRecord& rec, float unit, float nil, float x, float y,
                    float zz) {
  const bool end_side = x > nil;
  const float cap_x = end_side ? rec.c.v[0] : rec.a.v[0];
  const float cap_y = end_side ? rec.c.v[1] : rec.a.v[1];
  const float sin = end_side ? rec.sin_c : rec.sin_a;
  const float sec = end_side ? rec.sec_c : rec.sec_a;
  const float s = root(guest::fma(-sin, zz, unit));
  // Beyond the cap there is no surface; within it the cap's sphere, then the
  // segment's lower line.
  const float outer = end_side ? cap_x + s : cap_x - s;
  const float inner = end_side ? cap_x - s : cap_x + s;
  if (end_side ? x >= outer : x <= outer) return y;
  if (end_side ? x > inner : x < inner) return sphere_height(unit, x, cap_x, cap_y, zz, false);
  return line_height(rec.b.v[1], x / cap_x, sec, root(unit - zz), false);
}

float upper_surface(const LimbCapsuleRecord& rec, float unit, float nil, float x, float z,
                    float zz) {
  const float by = rec.b.v[1];
  if (x == nil) return by + root(-guest::fma(z, z, -unit));
  const float r = root(unit - zz);
  // The straight parts start where the middle sphere meets them at this z;
  // they run on beyond the root and the end (no caps on this side).
  if (x > nil && rec.sin_c * r < x) return line_height(by, x / rec.c.v[0], rec.sec_c, r, true);
  if (x < nil && -(rec.sin_a * r) > x) return line_height(by, x / rec.a.v[0], rec.sec_a, r, true);
  return sphere_height(unit, x, 0.0f, by, zz, true);
}

}  // namespace

// Capsule surface height: r3 = LimbCapsuleRecord, r4 = 1 (any non-zero) for
// the upper surface or 0 for the lower one, v1 = the point in frame units
// (kept in the 16 bytes at the stack pointer rounded down to 16, plus 32).
// Returns f1 = the surface height below or above the point, or the point's
// own y where the capsule has no surface there (|z| beyond the radius, x
// beyond an end cap). A point under which the root is negative gives a
// height that is not a number.
PPC_FUNC_IMPL(__imp__sub_824ADE00) {
  const uint32_t spill = (r32(ctx.r1) & ~15u) + 32;
  guest::store_v128(base, spill, ctx.v[1]);
  const float x = guest::load_f32(base, spill), y = guest::load_f32(base, spill + 4);
  const float z = guest::load_f32(base, spill + 8);
  const auto& rec = guest::at<LimbCapsuleRecord>(base, r32(ctx.r3));
  const float unit = guest::load_f32(base, kUnit), nil = guest::load_f32(base, kNil);
  const float zz = z * z;
  float h = y;
  if (!(std::fabs(z) > unit)) {
    h = r32(ctx.r4) != 0 ? upper_surface(rec, unit, nil, x, z, zz)
                         : lower_surface(rec, unit, nil, x, y, zz);
  }
  ctx.f1 = h;
}
