// View and projection matrix builders of the scene timeline player, which
// the slot camera matrices, the model preview and the scene cameras use.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"

using namespace velra::game::engine;
using velra::game::scene_timeline::kFlip;

namespace {

constexpr auto vmul = velra::game::scene_timeline::lane_mul;
constexpr auto vadd = velra::game::scene_timeline::lane_add;
constexpr auto vsub = velra::game::scene_timeline::lane_sub;

void set_row(Mat4& m, int i, const Vec4& r) {
  for (int j = 0; j < 4; ++j) m.m[i][j] = r[j];
}

constexpr auto dot3 = velra::game::scene_timeline::lane_dot3;
float lane_dot4(const Vec4& a, const Vec4& b) { return vadd(dot3(a, b), vmul(a[3], b[3])); }

// Each lane as the negated difference of the opposite products, so an exact
// zero comes out as -0.
Vec4 cross(const Vec4& a, const Vec4& b) {
  return {-vsub(vmul(a[2], b[1]), vmul(a[1], b[2])), -vsub(vmul(a[0], b[2]), vmul(a[2], b[0])),
          -vsub(vmul(a[1], b[0]), vmul(a[0], b[1])), 0.0f};
}

// a scaled by the refined reciprocal of its length; every lane zero when the
// squared length is zero.
Vec4 normalise(const Vec4& a) {
  const float d = dot3(a, a);
  if (d == 0.0f) return {d, d, d, d};
  const float e = velra::game::scene_timeline::lane_refined_rsqrt(d);
  return {vmul(e, a[0]), vmul(e, a[1]), vmul(e, a[2]), vmul(e, a[3])};
}

}  // namespace

// ---- Look-at view matrix: r3 = 64-byte destination (returned in r3), v1 =
// eye, v2 = target, f1 = roll. The z coordinates of both points are mirrored
// by K2 first; the rotation columns hold the right, up and forward axes (up
// reference (K0, K1, K0); forward (K0, K0, K1) when the points coincide), row
// 3 the negated projections of the eye, and row 2 is mirrored by K2 again
// before the roll about the view axis is applied on the right.
PPC_FUNC_IMPL(__imp__sub_824199B0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const double roll = ctx.f1;
  const float mirror = guest::load_f32(base, kFlip);
  const float zero = guest::load_f32(base, kK0), unit = guest::load_f32(base, kK1);
  Vec4 eye = vreg(ctx, 1), target = vreg(ctx, 2);
  eye[2] = vmul(eye[2], mirror);
  target[2] = vmul(target[2], mirror);
  Vec4 d{};
  for (int i = 0; i < 4; ++i) d[i] = vsub(target[i], eye[i]);
  if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) d = {zero, zero, unit, zero};
  const Vec4 z = normalise(d);
  const Vec4 x = normalise(cross({zero, unit, zero, zero}, z));
  const Vec4 y = cross(z, x);

  guest::Frame frame(ctx, base, 0x130);
  Mat4 view;
  for (int i = 0; i < 3; ++i) set_row(view, i, {x[i], y[i], z[i], zero});
  for (float& e : view.m[2]) e = vmul(e, mirror);
  set_row(view, 3, {-dot3(x, eye), -dot3(y, eye), -dot3(z, eye), unit});

  const uint32_t rotation = frame.local(0xA0);
  ctx.r3 = rotation;
  ctx.f1 = roll;
  sub_82417B28(ctx, base);
  const Mat4 r = load_mat4(base, rotation);
  Mat4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out.m[i][j] = lane_dot4({view.m[i][0], view.m[i][1], view.m[i][2], view.m[i][3]},
                              {r.m[0][j], r.m[1][j], r.m[2][j], r.m[3][j]});
  store_mat4(base, dest, out);
  ctx.r3 = dest;
}

// ---- Perspective projection: r3 = 64-byte destination, f1 = vertical field
// of view, f2 = aspect ratio, f3 = near, f4 = far, v1 = shift, v2 = scale.
// With t = tan(field of view x kHalf): (0,0) = scale.x K1 / (t aspect),
// (1,1) = scale.y K1 / t, row 2 = (shift.x, -shift.y, scale.z q, K1) with q =
// far / (far - near), (3,2) = K2 q near, every other entry K0. Nothing is
// checked: equal distances or a zero tangent divide by zero.
PPC_FUNC_IMPL(__imp__sub_82419DF0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const Vec4 shift = vreg(ctx, 1), scale = vreg(ctx, 2);
  const double aspect = ctx.f2, near_plane = ctx.f3, far_plane = ctx.f4;
  const float zero = guest::load_f32(base, kK0), unit = guest::load_f32(base, kK1);
  const float half_fov = static_cast<float>(guest::load_f32(base, kK2) * ctx.f1);

  guest::Frame frame(ctx, base, 0xC0);
  ctx.f1 = half_fov;
  sub_829ECFF8(ctx, base);
  const float tx = static_cast<float>(ctx.f1);
  ctx.f1 = half_fov;
  sub_829ECFF8(ctx, base);
  const float ty = static_cast<float>(ctx.f1);

  const float xs = unit / static_cast<float>(tx * aspect);
  const float ys = unit / ty;
  const float zs = static_cast<float>(far_plane / static_cast<float>(far_plane - near_plane));
  Mat4 m;
  set_row(m, 0, {scale[0] * xs, zero, zero, zero});
  set_row(m, 1, {zero, scale[1] * ys, zero, zero});
  set_row(m, 2, {shift[0], -shift[1], scale[2] * zs, unit});
  set_row(m, 3,
          {zero, zero, guest::load_f32(base, kFlip) * static_cast<float>(zs * near_plane), zero});
  store_mat4(base, dest, m);
}
