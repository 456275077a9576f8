// Planar sector and radius limit of a chain point: the point is held inside
// an angular sector around its own direction angle, measured about a centre
// that moves on a small circle with that angle, and within a largest
// distance of that centre. Only the point's offset changes.
#include "platform/crt/crt.h"
#include "render/models/dynamic_chain.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

using velra::crt::math_unary;

constexpr int32_t kFullTurn = 0x10000, kHalfTurn = 0x8000;

// The plane components (u, v) of an axis mode.
struct PlaneAxes {
  uint32_t u, v;
};
PlaneAxes plane_axes(uint32_t mode) {
  if (mode == 0) return {2, 1};
  if (mode == 1) return {0, 2};
  return {0, 1};
}

}  // namespace

// r3 = ChainLimit, r4 = the point's direction angle (turn units), r5 = its
// anchor A, r6 = its offset B. Writes at most B's two plane components, and
// only when the sector or the radius moved the point.
PPC_FUNC_IMPL(__imp__sub_82482528) {
  const uint32_t limit_at = r32(ctx.r3), anchor = r32(ctx.r5), offset = r32(ctx.r6);
  const int32_t angle = static_cast<int32_t>(r32(ctx.r4));
  const auto& limit = guest::at<ChainLimit>(base, limit_at);
  // An axis mode outside 0..2 names no plane: the point is left alone.
  const uint32_t mode = limit.axis;
  if (mode > 2) return;
  const PlaneAxes axes = plane_axes(mode);
  const float to_radians = guest::load_f32(base, kTurnsToRadians);
  const float to_turns = guest::load_f32(base, kRadiansToTurns);

  const float theta = static_cast<float>(static_cast<float>(angle) * to_radians);
  const float circle = limit.centre_radius;
  const float cu = guest::fma(math_unary(ctx, base, sub_829ECF20, theta), circle, limit.centre[0]);
  const float cv = guest::fma(math_unary(ctx, base, sub_829ECE48, theta), circle, limit.centre[1]);
  const float au = guest::load_f32(base, anchor + 4 * axes.u);
  const float av = guest::load_f32(base, anchor + 4 * axes.v);
  float du = static_cast<float>(au + guest::load_f32(base, offset + 4 * axes.u)) - cu;
  float dv = static_cast<float>(av + guest::load_f32(base, offset + 4 * axes.v)) - cv;

  ctx.f1 = dv;
  ctx.f2 = du;
  sub_829ECD18(ctx, base);
  const float phi = static_cast<float>(ctx.f1);
  const int32_t t = guest::to_s32(static_cast<float>(phi * to_turns));
  int32_t delta = static_cast<int32_t>((static_cast<uint32_t>(t) - static_cast<uint32_t>(angle)) &
                                       (kFullTurn - 1));
  if (delta > kHalfTurn) delta -= kFullTurn;

  bool changed = false;
  const int32_t half_width = limit.half_width;
  int32_t turn = 0;
  if (delta > half_width) {
    turn = half_width - delta;
    changed = true;
  } else if (delta < -half_width) {
    turn = -half_width - delta;
    changed = true;
  }
  if (changed) {
    const float beta = static_cast<float>(static_cast<float>(turn) * to_radians);
    const float c = math_unary(ctx, base, sub_829ECF20, beta);
    const float s = math_unary(ctx, base, sub_829ECE48, beta);
    const float u2 = guest::fma(c, du, -static_cast<float>(s * dv));
    const float v2 = guest::fma(c, dv, static_cast<float>(s * du));
    du = u2;
    dv = v2;
  }

  const float d = std::sqrt(guest::fma(dv, dv, static_cast<float>(du * du)));
  const float reach = static_cast<float>(limit.outer_radius - circle);
  if (d > reach) {
    const float k = reach / d;
    du = du * k;
    dv = dv * k;
    changed = true;
  }
  if (!changed) return;
  guest::store_f32(base, offset + 4 * axes.u, static_cast<float>(du - au) + cu);
  guest::store_f32(base, offset + 4 * axes.v, static_cast<float>(dv - av) + cv);
}
