// Modifier kernels over vertex chains: the bend limit along runs of a chain
// (kind 3), which swings a child back onto the limit cone of its joint and
// then restores the run's link lengths, and the chain spline (kind 7), which
// places listed chain vertices on a cubic spline between two bone frames.
#include "guest.h"
#include "scene/soft_body/link_view.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

// ---- Bend limit (kind 3) ----

// Fields of a kind-3 modifier besides its runs (the kind's group of 32-byte
// records, the count read again after every run).
const JobKind& kBendKind = *job_kind(3);
constexpr uint32_t kLengthScale = 56;  // f32, handed to the length routines
constexpr uint32_t kJointLimit = 60;   // s32: joints per bend pass, <= 0 none
constexpr uint32_t kLimitAngle = 64;   // f32: radians

// Fields of a run.
constexpr uint32_t kRunMode = 8;    // 1 open, 2 two-ended, else skipped
constexpr uint32_t kRunStart = 12;  // s32
constexpr uint32_t kRunEnd = 16;    // s32 (two-ended)
constexpr uint32_t kRunStep = 20;   // s32 (open; may be negative)

class BendLimit {
 public:
  BendLimit(PPCContext& ctx, uint8_t* base, uint32_t job)
      : ctx_(ctx),
        base_(base),
        job_(job),
        k0_(guest::load_f32(base, kZero)),
        limit_(guest::load_f32(base, job + kLimitAngle)) {}

  int32_t joint_limit() const {
    return static_cast<int32_t>(guest::load_u32(base_, job_ + kJointLimit));
  }

  // One pass from joint `start` in steps of `step`, when the joint and both
  // its neighbours lie inside the chain; it ends where the next child would
  // leave the chain or after the modifier's number of joints.
  void pass(const LinkView& c, int32_t start, int32_t step, bool skip_zero_axis) {
    if (!c.inside(start) || !c.inside(start - step) || !c.inside(start + step)) return;
    int32_t i = start;
    for (int32_t k = 0; k < joint_limit(); ++k) {
      if (!c.inside(i + step)) return;
      joint(c, i - step, i, i + step, skip_zero_axis);
      i += step;
    }
  }

 private:
  // Swings child c about joint j back onto the cone of half-angle limit
  // around the extension of parent -> joint, keeping its distance.
  void joint(const LinkView& c, int32_t parent, int32_t j, int32_t child, bool skip_zero_axis) {
    const Vec4 pj = c.position(j);
    const Vec4 d = sub(pj, c.position(parent));
    const Vec4 q = sub(c.position(child), pj);
    const float dd = dot3(d, d);
    if (!(dd > k0_)) return;
    const float qq = dot3(q, q);
    if (!(qq > k0_)) return;
    const float cosine = flush(dot3(d, q) * flush(refined_rsqrt(qq) * refined_rsqrt(dd)));
    if (!(arc_cosine(ctx_, base_, cosine) > limit_)) return;
    const Vec4 axis = cross3(d, q);
    if (skip_zero_axis && axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f && axis[3] == 0.0f)
      return;
    const Mat4 r = axis_rotation(ctx_, base_, axis, limit_);
    Vec4 turned;
    for (int l = 0; l < 4; ++l) {
      const float xy = flush(flush(d[0] * r.m[0][l]) + flush(d[1] * r.m[1][l]));
      turned[l] = flush(xy + flush(d[2] * r.m[2][l]));
    }
    const float k = flush(length3(q) / length3(turned));
    c.move(child, add(pj, scale(turned, k)));
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t job_;
  float k0_, limit_;
};

// ---- Chain spline (kind 7) ----

// Fields of a kind-7 modifier besides its elements (the kind's group of
// 16-byte records, each with a DeformLink or 0), its spline points (the
// kind's extra self-relative word) and its two frame pairs.
const JobKind& kSplineKind = *job_kind(7);
constexpr uint32_t kIndexA = 100;    // s32: entry attached to frame A
constexpr uint32_t kParamC2 = 104;   // f32
constexpr uint32_t kParamC1 = 108;   // f32
constexpr uint32_t kHeightC1 = 112;  // f32: local z of C1
constexpr uint32_t kIndexB = 180;    // s32: entry attached to frame B
constexpr uint32_t kParamC3 = 184;   // f32
constexpr uint32_t kParamC4 = 188;   // f32
constexpr uint32_t kHeightC4 = 192;  // f32: local z of C4
// The spline points: 16 bytes each, +0 s32 entry, +4 f32 u.
constexpr uint32_t kSplinePointCount = 220;
constexpr uint32_t kPointStride = 16;

constexpr uint32_t kSplineBasis = 0x822A7640;  // four f32 k0..k3

float dot4(const Vec4& a, const Vec4& b) {
  float s = flush(a[0] * b[0]);
  for (int l = 1; l < 4; ++l) s = flush(s + flush(a[l] * b[l]));
  return s;
}

Vec4 along(const Vec4& from, const Vec4& d, float t, float z) {
  Vec4 m = add(from, scale(d, t));
  m[2] = z;
  return m;
}

void spline_chain(uint8_t* base, uint32_t job, const LinkView& c) {
  const int32_t a = static_cast<int32_t>(guest::load_u32(base, job + kIndexA));
  const int32_t b = static_cast<int32_t>(guest::load_u32(base, job + kIndexB));
  if (!c.inside(a) || !c.inside(b)) return;
  const float c0 = guest::load_f32(base, kZero);
  // Frame pair A, then B.
  const uint32_t frames = job_frame(base, job, kSplineKind);
  constexpr uint32_t kPairB = sizeof(MatrixPair);
  constexpr uint32_t kToLocal = offsetof(MatrixPair, worldToLocal);
  Vec4 la = transform_point_x_first(engine::load_mat4(base, frames + kToLocal), c.position(a));
  Vec4 lb =
      transform_point_x_first(engine::load_mat4(base, frames + kPairB + kToLocal), c.position(b));
  la[2] = c0;
  lb[2] = c0;
  const Vec4 d = sub(lb, la);
  const Mat4 to_world_a = engine::load_mat4(base, frames + offsetof(MatrixPair, localToWorld));
  const Mat4 to_world_b =
      engine::load_mat4(base, frames + kPairB + offsetof(MatrixPair, localToWorld));
  const Vec4 c1 = transform_point_x_first(
      to_world_a,
      along(la, d, guest::load_f32(base, job + kParamC1), guest::load_f32(base, job + kHeightC1)));
  const Vec4 c2 =
      transform_point_x_first(to_world_a, along(la, d, guest::load_f32(base, job + kParamC2), c0));
  const Vec4 c3 =
      transform_point_x_first(to_world_b, along(la, d, guest::load_f32(base, job + kParamC3), c0));
  const Vec4 c4 = transform_point_x_first(
      to_world_b,
      along(la, d, guest::load_f32(base, job + kParamC4), guest::load_f32(base, job + kHeightC4)));

  const Vec4 k = load_vec(base, kSplineBasis);
  const Vec4 r1{k[3], 1.0f, k[3], 0.0f}, r2{k[1], k[0], 0.0f, 1.0f};
  const Vec4 r3 = negate(Vec4{k[1], k[2], k[3], 0.0f}), r4{-k[3], k[3], 0.0f, 0.0f};
  for (uint32_t p = 0; p < guest::load_u32(base, job + kSplinePointCount); ++p) {
    const uint32_t s = guest::load_u32(base, job + kSplineKind.extraOffset) + kPointStride * p;
    const int32_t j = static_cast<int32_t>(guest::load_u32(base, s));
    if (!c.inside(j)) continue;
    const float u = guest::load_f32(base, s + 4);
    const float uu = flush(u * u);
    const Vec4 t{flush(u * uu), uu, u, 1.0f};
    Vec4 q = add(scale(c2, dot4(r2, t)), scale(c1, dot4(r1, t)));
    q = add(scale(c3, dot4(r3, t)), q);
    q = add(scale(c4, dot4(r4, t)), q);
    c.move(j, q);
  }
}

}  // namespace

// Bend limit kernel: r3 = the kind-3 modifier. For each run with a chain
// (mode 1 open from start in steps of step, mode 2 two-ended between start
// and end) it limits the bend of its joints, then always hands the run to the
// chain's length routine: the open clamp walk (r4 = start, r5 = step) or the
// two-anchor solve (r4 = start, r5 = end), f1 = the modifier's length scale.
// A two-ended run is bent forwards from its start and backwards from its end;
// the backward pass leaves a joint whose turning axis is zero.
PPC_FUNC_IMPL(__imp__sub_824A8BB8) {
  const uint32_t job = r32(ctx.r3);
  if (group_count(base, job, kBendKind) == 0) return;
  BendLimit bend(ctx, base, job);
  for (uint32_t r = 0; r < group_count(base, job, kBendKind); ++r) {
    const uint32_t run = group_array(base, job, kBendKind) + kBendKind.elementSize * r;
    const uint32_t link = guest::load_u32(base, run + kBendKind.linkWord);
    if (link == 0) continue;
    const uint32_t mode = guest::load_u32(base, run + kRunMode);
    if (mode != 1 && mode != 2) continue;
    const LinkView c{base, link};
    const int32_t start = static_cast<int32_t>(guest::load_u32(base, run + kRunStart));
    const double length_scale = guest::load_f32(base, job + kLengthScale);
    if (mode == 1) {
      const int32_t step = static_cast<int32_t>(guest::load_u32(base, run + kRunStep));
      if (bend.joint_limit() > 0) bend.pass(c, start, step, false);
      ctx.r3 = link;
      ctx.r4 = guest::sign_extend(start);
      ctx.r5 = guest::sign_extend(step);
      ctx.f1 = length_scale;
      sub_82498C88(ctx, base);
    } else {
      const int32_t end = static_cast<int32_t>(guest::load_u32(base, run + kRunEnd));
      const int32_t dir = start < end ? 1 : -1;
      if (bend.joint_limit() > 0) {
        bend.pass(c, start, dir, false);
        bend.pass(c, end, -dir, true);
      }
      ctx.r3 = link;
      ctx.r4 = guest::sign_extend(start);
      ctx.r5 = guest::sign_extend(end);
      ctx.f1 = length_scale;
      sub_82498EE0(ctx, base);
    }
  }
}

// Chain spline kernel: r3 = the kind-7 modifier. For every element with a
// chain that holds both attachment entries, the attachment points are carried
// into frames A and B (local z set to the zero constant), four control points
// are placed along the line between them (C1, C2 in frame A, C3, C4 in frame
// B) and every listed entry of the chain is moved, through its lock mask, to
// the cubic spline through them at its parameter u, weights built from the
// basis vector of the game image.
PPC_FUNC_IMPL(__imp__sub_824AA118) {
  const uint32_t job = r32(ctx.r3);
  if (group_count(base, job, kSplineKind) == 0 ||
      guest::load_u32(base, job + kSplinePointCount) == 0)
    return;
  for (uint32_t i = 0; i < group_count(base, job, kSplineKind); ++i) {
    const uint32_t element = group_array(base, job, kSplineKind) + kSplineKind.elementSize * i;
    const uint32_t link = guest::load_u32(base, element + kSplineKind.linkWord);
    if (link != 0) spline_chain(base, job, LinkView{base, link});
  }
}
