// Anchor points of the preset shots and the rectangle clamp applied to them.
#include "scene/scene_camera/volleyball_cameras.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kRest = 0x823E9434;
using velra::game::scene_camera::kBallPosition;
using velra::game::scene_camera::kBallTarget;
constexpr uint32_t kFirstCharacter = 0x833B852C;

// low = a and high = b when a < b, else the other way round (equal or NaN
// bounds take that branch too); v is brought up to low, then cut down to
// high, each test a sign test of a single-precision difference, so a NaN
// coordinate becomes low.
double clamp_between(double v, double a, double b) {
  const bool ordered = a < b;
  const double low = ordered ? a : b, high = ordered ? b : a;
  const double m = guest::round_single(v - low) >= 0.0 ? v : low;
  return guest::round_single(m - high) >= 0.0 ? high : m;
}

}  // namespace

// Reference point of a shot anchor: r3 = source number (signed); v1 = the
// ball position (1) or the ball's target (2) with w = the rest constant, the
// first character's position (3; w as v1 held it), anything else the zero
// vector. The floats are read one by one, so no alignment is asked of them.
PPC_FUNC_IMPL(__imp__sub_8242F0D0) {
  const int32_t source = static_cast<int32_t>(guest::r32(ctx.r3));
  guest::v128 v = ctx.v[1];
  uint32_t from = 0;
  if (source == 1) from = kBallPosition;
  if (source == 2) from = kBallTarget;
  if (source == 3) from = kFirstCharacter;
  if (from == 0) {
    for (int i = 0; i < 4; ++i) v.u32[i] = 0;
  } else {
    for (uint32_t i = 0; i < 3; ++i) v.u32[3 - i] = guest::load_u32(base, from + 4 * i);
    if (source != 3) v.u32[0] = guest::load_u32(base, kRest);
  }
  ctx.v[1] = v;
}

// Ground-rectangle clamp: r3 = point (x +0, y +4, z +8), f1/f2 = the x
// bounds, f3/f4 = the z bounds, each pair in either order. Writes x and z
// back as singles; the height is never touched.
PPC_FUNC_IMPL(__imp__sub_8242F1E0) {
  const uint32_t point = guest::r32(ctx.r3);
  const double x = clamp_between(guest::load_f32(base, point), ctx.f1, ctx.f2);
  guest::store_f32(base, point, static_cast<float>(x));
  const double z = clamp_between(guest::load_f32(base, point + 8), ctx.f3, ctx.f4);
  guest::store_f32(base, point + 8, static_cast<float>(z));
}
