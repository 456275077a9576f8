// Anchor points of the preset shots and the rectangle clamp applied to them.
#include "velra_pch.h"

namespace {

constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kBallFirst = 0x8394E878, kBallSecond = 0x8394E890;
constexpr uint32_t kFirstCharacter = 0x833B852C;

// lo = the smaller, hi = the larger of the two bounds; v brought up to lo,
// then cut down to hi, so a NaN coordinate becomes lo.
float clamp_between(float v, float a, float b) {
  const bool ordered = a - b >= 0.0f;
  const float lo = ordered ? b : a, hi = ordered ? a : b;
  v = v - lo >= 0.0f ? v : lo;
  return v - hi >= 0.0f ? hi : v;
}

}  // namespace

// r3 = selector: 1 and 2 the two ball points with w = rest, 3 the first
// character's position (w as v1 held it), anything else the zero vector.
PPC_FUNC_IMPL(__imp__sub_8242F0D0) {
  const uint32_t selector = guest::r32(ctx.r3);
  guest::v128 v = ctx.v[1];
  uint32_t from = 0;
  if (selector == 1) from = kBallFirst;
  if (selector == 2) from = kBallSecond;
  if (selector == 3) from = kFirstCharacter;
  if (from == 0) {
    for (int i = 0; i < 4; ++i) v.u32[i] = 0;
  } else {
    for (uint32_t i = 0; i < 3; ++i) v.u32[3 - i] = guest::load_u32(base, from + 4 * i);
    if (selector != 3) v.u32[0] = guest::load_u32(base, kRest);
  }
  ctx.v[1] = v;
}

// r3 = 16-byte point, f1/f2 = x bounds, f3/f4 = z bounds, either order.
PPC_FUNC_IMPL(__imp__sub_8242F1E0) {
  const uint32_t point = guest::r32(ctx.r3);
  const auto f = [](double x) { return static_cast<float>(x); };
  guest::store_f32(base, point, clamp_between(guest::load_f32(base, point), f(ctx.f1), f(ctx.f2)));
  guest::store_f32(base, point + 8,
                   clamp_between(guest::load_f32(base, point + 8), f(ctx.f3), f(ctx.f4)));
}
