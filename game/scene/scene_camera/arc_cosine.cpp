// Four-lane arc cosine of the scene camera code (used all over the game on
// normalised dot products): a polynomial in |x| with a square-root term,
// each product and sum rounded to single precision.
#include <cmath>

#include "scene/scene_timeline/camera_math.h"

namespace {

constexpr uint32_t kP0 = 0x82050300, kP1 = 0x82050310, kP2 = 0x82050320, kP3 = 0x82050330;
constexpr uint32_t kLimit = 0x822A7660;  // |x| above it gives NaN

float element(const uint8_t* base, uint32_t vector, int i) {
  return guest::load_f32(base, vector + 4 * i);
}

float fl(float v) { return guest::flush_denormal(v); }
constexpr auto vmul = velra::game::scene_timeline::lane_mul;
constexpr auto vadd = velra::game::scene_timeline::lane_add;
constexpr auto vsub = velra::game::scene_timeline::lane_sub;

void splat(guest::v128& v, float value) {
  for (int i = 0; i < 4; ++i) guest::v128_set_element(v, i, value);
}

}  // namespace

// v1 = four cosines; v1 = four angles. Also leaves the intermediate values
// its callers may find in v2..v13 and v28..v31, and r11 = the address of the
// last constant vector.
PPC_FUNC_IMPL(__imp__sub_8242A518) {
  guest::v128 out{}, v3{}, v4{}, v6{}, v8{}, v9{}, v10{}, v11{}, v12{}, v13{}, v31{};
  const float p0[4] = {element(base, kP0, 0), element(base, kP0, 1), element(base, kP0, 2),
                       element(base, kP0, 3)};
  const float p1[4] = {element(base, kP1, 0), element(base, kP1, 1), element(base, kP1, 2),
                       element(base, kP1, 3)};
  const float p2[4] = {element(base, kP2, 0), element(base, kP2, 1), element(base, kP2, 2),
                       element(base, kP2, 3)};
  const float half_p3 = vmul(element(base, kP3, 0), 0.5f);
  for (int i = 0; i < 4; ++i) {
    const float x = guest::v128_element(ctx.v[1], i);
    const float a = std::fabs(x);
    float s[4];
    for (int k = 0; k < 4; ++k) s[k] = vadd(vmul(vadd(vmul(p0[k], a), p1[k]), a), p2[k]);
    const float g = vmul(vmul(x, x), a);
    const float q = element(base, kLimit, i);
    const float d = vsub(q, a);
    const float r = fl(1.0f / std::sqrt(fl(d)));
    const float h = vmul(d, 0.5f);
    const float rr = vmul(r, r);
    const float correction = vsub(0.5f, vmul(rr, h));
    const float refined = vsub(r, vmul(r, vsub(vmul(rr, h), 0.5f)));
    const float u = vadd(vmul(s[2], g), s[3]);
    const float xa = vmul(x, a);
    const float e = vmul(vadd(vmul(s[0], g), s[1]), vsub(xa, x));
    const float ux = vmul(u, x);
    const float v0 = vsub(ux, vmul(refined, e));
    guest::v128_set_element(out, i, vsub(half_p3, v0));
    guest::v128_set_element(v3, i, s[2]);
    guest::v128_set_element(v4, i, h);
    guest::v128_set_element(v6, i, rr);
    guest::v128_set_element(v8, i, s[1]);
    guest::v128_set_element(v9, i, u);
    guest::v128_set_element(v10, i, ux);
    guest::v128_set_element(v11, i, vsub(x, xa));
    guest::v128_set_element(v12, i, correction);
    guest::v128_set_element(v13, i, refined);
    guest::v128_set_element(v31, i, q);
  }
  ctx.v[1] = out;
  splat(ctx.v[2], p1[0]);
  ctx.v[3] = v3;
  ctx.v[4] = v4;
  splat(ctx.v[5], p2[0]);
  ctx.v[6] = v6;
  splat(ctx.v[7], half_p3);
  ctx.v[8] = v8;
  ctx.v[9] = v9;
  ctx.v[10] = v10;
  ctx.v[11] = v11;
  ctx.v[12] = v12;
  ctx.v[13] = v13;
  splat(ctx.v[28], p2[2]);
  splat(ctx.v[29], p2[1]);
  splat(ctx.v[30], p2[3]);
  ctx.v[31] = v31;
  ctx.r11 = kP3;
}
