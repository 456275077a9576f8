// Planar rotation by angle units: a pair of floats stored at two addresses
// turned in place by an angle in the game's integer units, about the origin
// or about a point on the second axis. Both new coordinates come from the
// values read at entry.
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

// Sine and cosine of the angle through the C runtime, each rounded to single.
void sine_cosine(PPCContext& ctx, uint8_t* base, float angle, float& s, float& c) {
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  s = static_cast<float>(ctx.f1);
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  c = static_cast<float>(ctx.f1);
}

// (u, v) := (c*u - s*v, c*v + s*u) + (0, centre), each sum fused after the
// single-precision product.
void turn(PPCContext& ctx, uint8_t* base, uint32_t u_at, uint32_t v_at, int32_t units, float centre,
          bool about_centre) {
  const float u = guest::load_f32(base, u_at);
  const float w = about_centre ? static_cast<float>(guest::load_f32(base, v_at) - centre)
                               : guest::load_f32(base, v_at);
  const float angle = units_to_radians(base, units);
  float s, c;
  sine_cosine(ctx, base, angle, s, c);
  guest::store_f32(base, u_at, guest::fma(c, u, -static_cast<float>(s * w)));
  sine_cosine(ctx, base, angle, s, c);
  const float v = guest::fma(c, w, static_cast<float>(s * u));
  guest::store_f32(base, v_at, about_centre ? static_cast<float>(v + centre) : v);
}

}  // namespace

// Turn about the origin: r3 = u, r4 = v, r5 = the angle in units.
PPC_FUNC_IMPL(__imp__sub_82475EA0) {
  turn(ctx, base, r32(ctx.r3), r32(ctx.r4), static_cast<int32_t>(r32(ctx.r5)), 0.0f, false);
}

// Turn about the point p on the second axis: r3 = u, r4 = v, r7 = the angle
// in units, f2 = p.
PPC_FUNC_IMPL(__imp__sub_82475F60) {
  turn(ctx, base, r32(ctx.r3), r32(ctx.r4), static_cast<int32_t>(r32(ctx.r7)),
       static_cast<float>(ctx.f2), true);
}
