// The force stage of a full apply: every point's step vector becomes its
// previous motion plus the drag and lift of the sampled force field, the
// constant vertical force and one spring term per constraint of its node,
// limited in length, plus the motion the unit inherits from its anchor. Lanes
// locked by the point's position mask get 0.
#include <array>
#include <cmath>

#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

constexpr uint32_t kFrameBytes = 0x80;
constexpr uint32_t kSampleSlot = 0x50;      // frame offset of the field's result
constexpr uint32_t kSamplePosition = 0x60;  // frame offset of the sampling position
constexpr uint32_t kSpringKinds = 6;        // kinds 0..5 have coefficients

struct Springs {
  std::array<float, kSpringKinds> stretched, slack;
  // The coefficient of a constraint of `kind` whose length exceeds its rest
  // distance by w; kinds past the tables have no spring.
  float coefficient(uint32_t kind, float w) const {
    if (kind >= kSpringKinds) return 0.0f;
    return w > 0.0f ? stretched[kind] : slack[kind];
  }
};

// The field at `position` through the scene's field sampler, in the frame's
// result slot (which holds K0 in every lane should the sampler write nothing).
Vec4 sample_field(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, const Vec4& position) {
  const uint32_t out = frame.local(kSampleSlot), at = frame.local(kSamplePosition);
  store_vec(base, at, position);
  store_vec(base, out, splat(guest::load_f32(base, kZero)));
  ctx.r3 = out;
  ctx.r4 = 0;
  ctx.r5 = at;
  ctx.r6 = 4;
  sub_825C9F98(ctx, base);
  return load_vec(base, out);
}

// Unit direction and length of v over x, y and z (both zero for a zero v).
void direction_and_length(const Vec4& v, Vec4& unit, float& length) {
  unit = normalized(v);
  length = length3(v);
}

}  // namespace

// Force stage of unit r3 (already checked): r5 to r10 and the caller's stack
// hold the anchor matrix of this apply by value (r4 is not read). Writes only
// the step vector (+16) of every point.
PPC_FUNC_IMPL(__imp__sub_824949A8) {
  const uint32_t unit = r32(ctx.r3);
  const Mat4 a = engine::matrix_argument(ctx, base, 2);
  const auto& u = guest::at<DeformUnit>(base, unit);
  const auto& p = guest::at<DeformParams>(base, u.params);
  const uint32_t settings = u.settings;
  const uint32_t flags = p.flags;
  const float zero = guest::load_f32(base, kZero), one = guest::load_f32(base, kOne);

  const Vec4 vertical{zero, p.verticalForce, zero, zero};
  const float kf = p.flowFactor, kl = p.liftFactor;
  const float limit = p.stepLimit;
  const float limit2 = limit * limit;
  const Vec4 q = transform_point_z_first(a, load_vec(base, u.params + 32));
  const Vec4 turned = (flags & kParamConstantDirection)
                          ? transform_direction_z_first(a, load_vec(base, u.params + 112))
                          : splat(0.0f);

  guest::Frame frame(ctx, base, kFrameBytes);
  const Vec4 first = sample_field(ctx, base, frame, q);
  Vec4 field = add((flags & kParamDropFirstSample) ? splat(0.0f) : first, turned);

  const Springs springs{{zero, p.springKind1[0], p.springKind2[0], zero, zero, zero},
                        {zero, p.springKind1[1], p.springKind2[1], p.springKind3Slack, zero, zero}};
  const Vec4 inherited =
      mul(sub(engine::row(a, 3), load_vec(base, settings + 288)), load_vec(base, settings + 176));

  const auto& mesh = guest::at<DeformMesh>(base, u.mesh);
  const int32_t count = mesh.pointCount;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t pt = u.points + sizeof(DeformPoint) * static_cast<uint32_t>(i);
    const uint32_t nd = mesh.nodes + sizeof(DeformNode) * static_cast<uint32_t>(i);
    if (flags & kParamResampleField) field = add(sample_field(ctx, base, frame, q), turned);

    const Vec4 old_step = load_vec(base, pt + 16);
    const Vec4 dn = sub(old_step, inherited);
    const Vec4 flow = sub(field, (flags & kParamNoOwnDisplacement) ? splat(0.0f) : dn);
    Vec4 n;
    float length;
    direction_and_length(flow, n, length);
    const Vec4 normal = load_vec(base, pt + 32);
    const Vec4 facing = dot3(n, normal) < 0.0f ? scale(normal, -1.0f) : normal;
    const float e = (flags & kParamConstantCosine) ? one : dot3(n, facing);

    // Drag along the flow, then lift across it.
    Vec4 acc = madd(flow, flush(e * kf), dn);
    const float e3 = dot3(splat(e), splat(e));
    const float rest = flush(one - e3);
    const float t = e3 < rest ? flush(e * refined_rsqrt(rest)) : one;
    Vec4 across;
    for (int l = 0; l < 4; ++l) across[l] = flush(guest::fma(-n[l], e, facing[l]));
    acc = madd(across, flush(flush(flush(length * t) * kf) * kl), acc);
    acc = add(acc, vertical);

    const Vec4 position = load_vec(base, pt);
    const int32_t constraints = guest::at<DeformNode>(base, nd).constraintCount;
    const uint32_t table = guest::at<DeformNode>(base, nd).constraints;
    for (int32_t j = 0; j < constraints; ++j) {
      const auto& c = guest::at<DeformConstraint>(
          base, table + sizeof(DeformConstraint) * static_cast<uint32_t>(j));
      Vec4 dir;
      float ell;
      direction_and_length(sub(load_vec(base, c.otherPoint), position), dir, ell);
      const float w = flush(ell - c.maxDistance);
      acc = madd(dir, flush(w * springs.coefficient(c.constraintKind, w)), acc);
    }

    const float size2 = dot3(acc, acc);
    if (static_cast<double>(size2) > static_cast<double>(limit2))
      acc = scale(acc, flush(limit * refined_rsqrt(size2)));

    const Vec4 out = add(inherited, acc);
    store_cleared(base, pt + 16, pt + 64, repair_nan(out, old_step));
  }
}
