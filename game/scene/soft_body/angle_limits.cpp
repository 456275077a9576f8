// Angle limits of a unit's chains: every kind-1 rule of a link walks pairs of
// entries, measures each segment against the one before it (the first one
// against its rest direction under the rule's bone) and turns a segment that
// bends further than the rule's limit back onto the limit, moving its far end
// or passing the correction down the chain with a falling weight.
#include <cstddef>
#include <utility>

#include "guest.h"
#include "scene/soft_body/link_view.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;
using velra::game::engine::Mat4;

namespace {

// DeformLinkRule of kind 1.
constexpr uint32_t kLimitAngle = 16;
constexpr uint32_t kRampStart = 20;
constexpr uint32_t kLimitStep = 24;
constexpr uint32_t kLimitCap = 28;
constexpr uint32_t kPairCount = 32;
constexpr uint32_t kFirstEntry = 36;
constexpr uint32_t kEntryStride = 40;
constexpr uint32_t kRuleBone = 44;
constexpr uint32_t kCarryWeight = 48;

constexpr uint32_t kFrameSize = 0xC0;
constexpr uint32_t kMatrixLocal = 0x80;  // 64-byte scratch matrix of a frame

Vec4 cross(const Vec4& a, const Vec4& b) {
  return {flush(flush(a[1] * b[2]) - flush(a[2] * b[1])),
          flush(flush(a[2] * b[0]) - flush(a[0] * b[2])),
          flush(flush(a[0] * b[1]) - flush(a[1] * b[0])),
          flush(flush(a[3] * b[3]) - flush(a[3] * b[3]))};
}

void limit_angles(PPCContext& ctx, uint8_t* base, const LinkView& link, uint32_t rule,
                  uint32_t palette, const Mat4& instance) {
  const uint32_t kind = guest::load_u32(base, link.link);
  if (kind != 1 && kind != 2 && kind != 5) return;
  const Mat4 frame = bone_times(
      base, palette, static_cast<int32_t>(guest::load_u32(base, rule + kRuleBone)), instance);
  const float c0 = guest::load_f32(base, kZero);
  const float step = guest::load_f32(base, rule + kLimitStep);
  const float cap = guest::load_f32(base, rule + kLimitCap);
  const float weight = guest::load_f32(base, rule + kCarryWeight);
  const int32_t pairs = static_cast<int32_t>(guest::load_u32(base, rule + kPairCount));
  const int32_t ramp = static_cast<int32_t>(guest::load_u32(base, rule + kRampStart));
  const int32_t first = static_cast<int32_t>(guest::load_u32(base, rule + kFirstEntry));
  const int32_t stride = static_cast<int32_t>(guest::load_u32(base, rule + kEntryStride));
  float limit = guest::load_f32(base, rule + kLimitAngle);
  for (int32_t k = 0; k < pairs; ++k) {
    const int32_t i = first + k * stride, j = i + stride;
    if (!link.inside(i) || !link.inside(j)) return;
    if (k >= ramp) {
      limit = flush(limit + step);
      if (step > c0) limit = std::fmin(limit, cap);
      if (step < c0) limit = std::fmax(limit, cap);
    }
    const Vec4 pi = link.position(i), pj = link.position(j);
    const Vec4 seg = sub(pj, pi);
    Vec4 reference;
    if (k == 0 && !link.inside(i - stride)) {
      const Vec4 rest =
          sub(load_vec(base, link.node(j)), load_vec(base, link.node(i)));  // restPosition
      reference = transform_direction_z_first(frame, rest);
    } else {
      reference = sub(pi, link.position(i - stride));
    }
    const float ss = dot3(reference, reference), gg = dot3(seg, seg);
    if (ss <= c0 || gg <= c0) continue;
    const float cosine = flush(flush(dot3(reference, seg) * refined_rsqrt(gg)) * refined_rsqrt(ss));
    if (arc_cosine(ctx, base, cosine) <= limit) continue;
    const Vec4 axis = cross(reference, seg);
    if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f && axis[3] == 0.0f) continue;
    const Vec4 turned =
        transform_direction_z_first(axis_rotation(ctx, base, axis, limit), reference);
    const Vec4 bent = scale(turned, flush(length3(seg) / length3(turned)));
    if (weight == c0) {
      link.move(j, add(pi, bent));
      continue;
    }
    Vec4 carry = sub(bent, seg);
    for (int32_t m = j; link.inside(m); m += stride) {
      carry = scale(carry, weight);
      link.move(m, add(link.position(m), carry));
      if (stride == 0) break;  // one entry only; the walk would not advance
    }
  }
}

}  // namespace

// Lane x of the arc cosine of c.
float velra::game::soft_body::arc_cosine(PPCContext& ctx, uint8_t* base, float c) {
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, c);
  sub_8242A518(ctx, base);
  return guest::v128_element(ctx.v[1], 0);
}

Mat4 velra::game::soft_body::axis_rotation(PPCContext& ctx, uint8_t* base, const Vec4& axis,
                                           float angle) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t result = frame.local(kMatrixLocal);
  ctx.r3 = result;
  velra::game::engine::set_vreg(ctx, 1, axis);
  ctx.f1 = angle;
  sub_82460D20(ctx, base);
  return velra::game::engine::load_mat4(base, result);
}

// Angle limits over a unit's links: r3 = the unit, r4 = the bone palette (0 =
// none), the instance matrix by value in r5 to r10 and at r1 + 80. Runs the
// per-link rules over linksA, then linksB (set and counts read again after
// every link).
PPC_FUNC_IMPL(__imp__sub_82494380) {
  const uint32_t unit = r32(ctx.r3), palette = r32(ctx.r4);
  if (!unit_usable(base, unit)) return;
  const Mat4 instance = velra::game::engine::matrix_argument(ctx, base, 2);
  const uint32_t set_field = unit + offsetof(DeformUnit, linkSet);
  if (guest::load_u32(base, set_field) == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  static constexpr std::pair<uint32_t, uint32_t> kArrays[2] = {
      {offsetof(DeformLinkSet, linksA), offsetof(DeformLinkSet, linkCountA)},
      {offsetof(DeformLinkSet, linksB), offsetof(DeformLinkSet, linkCountB)}};
  for (const auto& [links, count] : kArrays) {
    for (int32_t i = 0;; ++i) {
      const uint32_t set = guest::load_u32(base, set_field);
      if (i >= static_cast<int32_t>(guest::load_u32(base, set + count))) break;
      ctx.r3 = guest::load_u32(base, set + links) + sizeof(DeformLink) * static_cast<uint32_t>(i);
      ctx.r4 = palette;
      velra::game::engine::pass_matrix(ctx, base, instance, 2);
      sub_82499A88(ctx, base);
    }
  }
}

// The angle-limit rules of one link: r3 = the DeformLink, r4 = the palette,
// the instance matrix by value in r5 to r10 and at r1 + 80. Each of the
// link's rules (the low 16 bits of linkRefCount count them) of kind 1 runs the
// kernel; other kinds are passed over.
PPC_FUNC_IMPL(__imp__sub_82499A88) {
  const uint32_t link = r32(ctx.r3), palette = r32(ctx.r4);
  const Mat4 instance = velra::game::engine::matrix_argument(ctx, base, 2);
  const uint32_t rules = guest::load_u16(base, link + offsetof(DeformLink, linkRefCount) + 2);
  const uint32_t refs = guest::load_u32(base, link + offsetof(DeformLink, linkRefs));
  guest::Frame frame(ctx, base, kFrameSize);
  for (uint32_t k = 0; k < rules; ++k) {
    const uint32_t rule = guest::load_u32(base, refs + 4 * k);
    if (guest::load_u32(base, rule) != 1) continue;
    ctx.r3 = link;
    ctx.r4 = rule;
    ctx.r5 = palette;
    pass_matrix_from_r6(ctx, base, instance);
    sub_82499B40(ctx, base);
  }
}

// Angle-limit kernel: r3 = the DeformLink (kinds 1, 2 and 5 only, whose first
// entry is fixed), r4 = the rule, r5 = the palette, the instance matrix by
// value in r6 to r10 and at r1 + 88. Pair k joins entries first + k stride and
// first + (k + 1) stride; from rampStart on the limit moves by limitStep
// towards limitCap. A segment bent by more than the limit (measured with the
// scene code's arc cosine) is turned about reference x segment onto the limit;
// a pair outside the chain ends the rule.
PPC_FUNC_IMPL(__imp__sub_82499B40) {
  const LinkView link{base, r32(ctx.r3)};
  const uint32_t rule = r32(ctx.r4), palette = r32(ctx.r5);
  limit_angles(ctx, base, link, rule, palette, matrix_from_r6(ctx, base));
}
