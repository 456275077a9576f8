// Distance and floor limits of chain nodes in world space: a rope that pulls
// a point back to at most a distance from another, the same on loose
// three-float positions, a link that moves both of its nodes, and the floor
// clamp of a world point over a floor height or the scene ground.
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {
constexpr uint32_t kFloorMargin = 0x821CE114;
constexpr uint32_t kLinkShare = 0x820BD90C;  // the share of a link's correction each node takes
constexpr uint32_t kLinkMode = 0x8335865C;   // 0: links only limit stretching

// The length of d, with K1 standing in for a length of K0.
float divisor(const uint8_t* base, float n) {
  return n == image_float(base, kK0) ? image_float(base, kK1) : n;
}
}  // namespace

// Distance limit: r3 = vector A (rewritten), r4 = vector B, f1 = the limit r.
// When A lies farther than r from B it is pulled onto the sphere of radius
// r around B along the line through both.
PPC_FUNC_IMPL(__imp__sub_82471EB0) {
  const uint32_t a_at = r32(ctx.r3);
  const float r = static_cast<float>(ctx.f1);
  const Vec4 a = load_vec4(base, a_at), d = sub(a, load_vec4(base, r32(ctx.r4)));
  const float n = length3(d);
  if (!(n > r)) return;
  const float len = divisor(base, n);
  const float t = flush(flush(len - r) / len);
  store_vec4(base, a_at, madd(negate(d), t, a));
}

// The distance limit on loose positions (three floats each, no alignment):
// r3 = A (rewritten), r4 = B (written back unchanged), f1 = the limit.
PPC_FUNC_IMPL(__imp__sub_82472010) {
  const uint32_t a = r32(ctx.r3), b = r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  const uint32_t va = frame.local(80), vb = frame.local(96);
  for (const auto& [from, to] : {std::pair{a, va}, std::pair{b, vb}}) {
    guest::copy_guest(base, to, from, 12);
    guest::store_u32(base, to + 12, guest::load_u32(base, kK0));
  }
  ctx.r3 = va;
  ctx.r4 = vb;
  sub_82471EB0(ctx, base);
  guest::copy_guest(base, a, va, 12);
  guest::copy_guest(base, b, vb, 12);
}

// Link: r3 = offset a, r4 = offset b, r5 = node P, r6 = node Q (both
// rewritten), f1 = the link length r. The points P + a and Q + b are moved
// toward (or, in both-ways mode, also away from) each other by a share of
// the difference between their distance and r.
PPC_FUNC_IMPL(__imp__sub_82471F40) {
  const uint32_t p_at = r32(ctx.r5), q_at = r32(ctx.r6);
  const float r = static_cast<float>(ctx.f1);
  const Vec4 p = load_vec4(base, p_at), q = load_vec4(base, q_at);
  const Vec4 d = sub(add(p, load_vec4(base, r32(ctx.r3))), add(q, load_vec4(base, r32(ctx.r4))));
  const float n = length3(d);
  if (guest::load_u32(base, kLinkMode) == 0 && !(n > r)) return;
  const float len = divisor(base, n);
  const float t = flush(flush(image_float(base, kLinkShare) * flush(len - r)) / len);
  store_vec4(base, p_at, madd(negate(d), t, p));
  store_vec4(base, q_at, madd(d, t, q));
}

// Floor clamp of a world point: r3 = kind 1 to 6, r4 = point P, f1 = floor
// height F (kinds 1 to 3). Kinds 1 to 3 lift P to F plus the margin, kinds 4
// to 6 push it out of the scene ground's plane under it. Returns the point
// in v1 (P itself for other kinds).
PPC_FUNC_IMPL(__imp__sub_82475D60) {
  const uint32_t kind = r32(ctx.r3);
  const Vec4 p = load_vec4(base, r32(ctx.r4));
  const float floor = static_cast<float>(ctx.f1), margin = image_float(base, kFloorMargin);
  Vec4 out = p;
  if (kind >= 1 && kind <= 3) {
    const float top = flush(floor + margin);
    if (!(flush(out[1] - top) >= 0.0f)) out[1] = top;
  } else if (kind >= 4 && kind <= 6) {
    guest::Frame frame(ctx, base, 128);
    const uint32_t normal = frame.local(80);
    ctx.f1 = p[0];
    ctx.f2 = p[2];
    ctx.r5 = normal;
    sub_82489988(ctx, base);
    const float k0 = image_float(base, kK0);
    const Vec4 n = load_vec4(base, normal);
    const Vec4 g{k0, flush(static_cast<float>(ctx.f1) - p[1]), k0, k0};
    const Vec4 d = scale(n, flush(dot3(n, g) + margin));
    if (dot3(n, d) > 0.0f) out = add(p, d);
  }
  engine::set_vreg(ctx, 1, out);
}
