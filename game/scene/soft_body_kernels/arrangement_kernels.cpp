// Vertex kernels of kinds 6 and 9. Kind 6 lays its group, in order, at equal
// angular steps on an ellipse about the z axis of the job's frame, starting
// at the current angle of a reference vertex; kind 9 keeps its group out of
// the wedge behind the two planes of the job's line pair.
#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "scene/soft_body_kernels/vertex_kernel_support.h"

namespace {

using namespace velra::game::soft_body;
using guest::load_f32;
using guest::load_u32;

using velra::game::soft_body_kernels::frame_from_rows;
using velra::game::soft_body_kernels::mean_factor;

constexpr uint32_t kK2 = 0x821E0854;  // turns the span into radians

// ---- Ellipse arrangement ----

// Job fields of kind 6 besides its group and frame pair.
const JobKind& kEllipseKind = *job_kind(6);
constexpr uint32_t kSpan = 104;
constexpr uint32_t kReach = 108;
constexpr uint32_t kTangentAxis = 112;
constexpr uint32_t kCentreLimit = 116;
constexpr uint32_t kReference = 120;

void arrange_on_ellipse(PPCContext& ctx, uint8_t* base, uint32_t job) {
  const uint32_t n = group_count(base, job, kEllipseKind);
  if (n == 0) return;
  const uint32_t pair = job_frame(base, job, kEllipseKind);
  const Mat4 to_world = engine::load_mat4(base, pair + offsetof(MatrixPair, localToWorld));
  const Mat4 to_local = engine::load_mat4(base, pair + offsetof(MatrixPair, worldToLocal));
  const float k0 = load_f32(base, kZero), k1 = load_f32(base, kOne);
  auto group = [&] { return group_array(base, job, kEllipseKind); };
  auto local = [&](uint32_t i) {
    return transform_point_z_first(to_local, load_vec(base, group_point(base, group(), i)));
  };

  Vec4 sum = splat(0.0f);
  for (uint32_t i = 0; i < n; ++i) sum = add(sum, local(i));
  const float f = mean_factor(k1, n);
  Vec4 m = scale(sum, f);
  if (m[0] == k0 && m[1] == k0) return;
  m[2] = k0;
  float d = length3(m);
  const float a0 = load_f32(base, job + kReach);
  const float e = flush(load_f32(base, job + kCentreLimit) - a0);
  if (d > e) {
    m = scale(normalized(m), e);
    d = length3(m);
  }

  const Vec4 z = {k0, k0, k1, k0};
  const Vec4 radial = scale(normalized(negate(m)), flush(a0 + d));
  const Vec4 tangent = scale(normalized(cross3(radial, z)), load_f32(base, job + kTangentAxis));
  const Vec4 rows[4] = {tangent, radial, z, m};
  const Mat4 c = frame_from_rows(rows, k0, k1);
  const Mat4 c_inv = frame_inverse(ctx, base, c);

  // The reference index is not bounded by the group: one past it names no
  // vertex, and the group is left as it is.
  const uint32_t k = load_u32(base, job + kReference);
  if (k >= n) return;
  const Vec4 ref = transform_point_z_first(c_inv, local(k));
  float theta = velra::crt::math_atan2(ctx, base, ref[0], ref[1]);
  const float step =
      flush(flush(load_f32(base, job + kSpan) * load_f32(base, kK2)) / static_cast<float>(n));

  for (uint32_t i = 0; i < group_count(base, job, kEllipseKind); ++i) {
    Vec4 q = transform_point_z_first(c_inv, local(i));
    q[0] = velra::crt::math_sin(ctx, base, theta);
    q[1] = velra::crt::math_cos(ctx, base, theta);
    theta = flush(theta + step);
    store_locked(base, group_point(base, group(), i),
                 transform_point_z_first(to_world, transform_point_z_first(c, q)));
  }
}

// ---- Line pair wedge ----

// Kind 9 reads its group and its RayPair.
const JobKind& kWedgeKind = *job_kind(9);
constexpr uint32_t kRayP1 = offsetof(RayPair, ray[0].point);
constexpr uint32_t kRayD1 = offsetof(RayPair, ray[0].direction);
constexpr uint32_t kRayP2 = offsetof(RayPair, ray[1].point);
constexpr uint32_t kRayD2 = offsetof(RayPair, ray[1].direction);

constexpr uint32_t kFrameBytes = 0x100;
constexpr uint32_t kAxisDirection = 0x60;
constexpr uint32_t kAxisPoint = 0x70;

void keep_out_of_wedge(PPCContext& ctx, uint8_t* base, uint32_t job) {
  if (group_count(base, job, kWedgeKind) == 0) return;
  const uint32_t rays = job_frame(base, job, kWedgeKind);
  const Vec4 p1 = load_vec(base, rays + kRayP1), d1 = load_vec(base, rays + kRayD1);
  const Vec4 p2 = load_vec(base, rays + kRayP2), d2 = load_vec(base, rays + kRayD2);
  Vec4 axis, y;
  {
    guest::Frame frame(ctx, base, kFrameBytes);
    engine::set_vreg(ctx, 1, d1);
    engine::set_vreg(ctx, 2, p1);
    engine::set_vreg(ctx, 3, d2);
    engine::set_vreg(ctx, 4, p2);
    ctx.r3 = frame.local(kAxisDirection);
    ctx.r4 = frame.local(kAxisPoint);
    sub_8249A310(ctx, base);
    // Parallel lines: no axis, no wedge.
    if (guest::r32(ctx.r3) == 0) return;
    axis = load_vec(base, frame.local(kAxisDirection));
    y = load_vec(base, frame.local(kAxisPoint));
  }
  const float k0 = load_f32(base, kZero);
  const Vec4 m = normalized(axis);
  const float q = dot3(m, m);
  const float r = refined_reciprocal(q);
  // The foot of p on the axis line.
  auto foot = [&](const Vec4& p) {
    return q == 0.0f ? y : add(y, scale(m, flush(dot3(sub(p, y), m) * r)));
  };
  const Vec4 f1 = foot(p1), f2 = foot(p2);
  const Vec4 arm1 = sub(p1, f1), arm2 = sub(p2, f2);
  const Vec4 bisector = add(d1, d2);
  const bool arms_agree = dot3(arm1, arm2) > k0;

  for (uint32_t k = 0; k < group_count(base, job, kWedgeKind); ++k) {
    const uint32_t v = group_point(base, group_array(base, job, kWedgeKind), k);
    const Vec4 u = load_vec(base, v);
    const float s1 = dot3(d1, sub(u, p1)), s2 = dot3(d2, sub(u, p2));
    const float t1 = dot3(arm1, sub(u, f1)), t2 = dot3(arm2, sub(u, f2));
    if (t1 < k0 && t2 < k0) {
      const Vec4 fu = foot(u);
      if (dot3(sub(u, fu), bisector) < k0) store_vec(base, v, fu);
      continue;
    }
    const bool in1 = s1 < k0 && t1 > k0, in2 = s2 < k0 && t2 > k0;
    const float a1 = std::fabs(s1), a2 = std::fabs(s2);
    int plane;
    if (in1 && in2)
      plane = (arms_agree ? a1 > a2 : a2 > a1) ? 1 : 2;
    else if (in1)
      plane = 1;
    else if (in2)
      plane = 2;
    else
      continue;
    store_vec(base, v, plane == 1 ? add(u, scale(d1, a1)) : add(u, scale(d2, a2)));
  }
}

}  // namespace

// Ellipse arrangement kernel: r3 = a job of kind 6.
PPC_FUNC_IMPL(__imp__sub_824A9A98) { arrange_on_ellipse(ctx, base, guest::r32(ctx.r3)); }

// Line pair wedge kernel: r3 = a job of kind 9.
PPC_FUNC_IMPL(__imp__sub_824AA7E8) { keep_out_of_wedge(ctx, base, guest::r32(ctx.r3)); }
