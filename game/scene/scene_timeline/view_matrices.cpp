// View and projection matrix builders of the scene timeline player, which
// the slot camera matrices, the model preview and the scene cameras use.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"

using namespace velra::game::engine;
using velra::game::scene_timeline::kFlip;

namespace {

float fl(float v) { return guest::flush_denormal(v); }

Vec4 sub3(const Vec4& a, const Vec4& b) {
  return {fl(a[0] - b[0]), fl(a[1] - b[1]), fl(a[2] - b[2]), 0.0f};
}
float dot3(const Vec4& a, const Vec4& b) {
  return fl(fl(fl(a[0] * b[0]) + fl(a[1] * b[1])) + fl(a[2] * b[2]));
}
Vec4 cross(const Vec4& a, const Vec4& b) {
  return {fl(fl(a[1] * b[2]) - fl(a[2] * b[1])), fl(fl(a[2] * b[0]) - fl(a[0] * b[2])),
          fl(fl(a[0] * b[1]) - fl(a[1] * b[0])), 0.0f};
}

// v / |v| with the reciprocal square root estimate refined by one Newton step.
Vec4 normalize3(const Vec4& v) {
  const float s = dot3(v, v);
  const float y0 = fl(1.0f / std::sqrt(s));
  const float y = fl(y0 + fl(fl(0.5f * y0) * fl(1.0f - fl(s * fl(y0 * y0)))));
  return {fl(v[0] * y), fl(v[1] * y), fl(v[2] * y), 0.0f};
}

}  // namespace

// ---- Look-at view matrix: r3 = 64-byte destination, v1 = eye, v2 = target,
// f1 = roll. The z coordinates are flipped by K2 first; the rotation columns
// hold right, up and forward (up reference (K0, K1, K0)), row 3 the negated
// projections of the eye, and row 2 is flipped by K2 again before the roll
// about the view axis is applied on the right. No result.
PPC_FUNC_IMPL(__imp__sub_824199B0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const double roll = ctx.f1;
  const float flip = guest::load_f32(base, kFlip);
  const float zero = guest::load_f32(base, kK0), unit = guest::load_f32(base, kK1);
  Vec4 eye = vreg(ctx, 1), target = vreg(ctx, 2);
  eye[2] = fl(eye[2] * flip);
  target[2] = fl(target[2] * flip);
  const Vec4 f = normalize3(sub3(target, eye));
  const Vec4 r = normalize3(cross({zero, unit, zero, 0.0f}, f));
  const Vec4 u = cross(f, r);
  Mat4 view;
  for (int i = 0; i < 3; ++i) {
    view.m[i][0] = r[i], view.m[i][1] = u[i], view.m[i][2] = f[i], view.m[i][3] = zero;
  }
  view.m[3][0] = -dot3(eye, r), view.m[3][1] = -dot3(eye, u), view.m[3][2] = -dot3(eye, f);
  view.m[3][3] = unit;
  for (float& e : view.m[2]) e = fl(e * flip);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t rotation = frame.local(0x50);
  ctx.r3 = rotation;
  ctx.f1 = roll;
  sub_82417B28(ctx, base);
  store_mat4(base, dest, multiply(view, load_mat4(base, rotation)));
  ctx.r3 = dest;
}

// ---- Perspective projection: r3 = 64-byte destination, v1 = offset vector,
// v2 = scale vector, f1 = field of view, f2 = aspect ratio, f3 = near, f4 =
// far. With t = tan(field of view x R): (0,0) = scale.x K1 / (t aspect),
// (1,1) = scale.y K1 / t, row 2 = (offset.x, -offset.y, scale.z q, K1) with
// q = far / (far - near), (3,2) = K2 q near, all else K0. No result.
PPC_FUNC_IMPL(__imp__sub_82419DF0) {
  const uint32_t dest = guest::r32(ctx.r3);
  const Vec4 offset = vreg(ctx, 1), scale = vreg(ctx, 2);
  const float fov = static_cast<float>(ctx.f1), aspect = static_cast<float>(ctx.f2);
  const float near_plane = static_cast<float>(ctx.f3), far_plane = static_cast<float>(ctx.f4);
  const float zero = guest::load_f32(base, kK0), unit = guest::load_f32(base, kK1);
  const float t = static_cast<float>(std::tan(fov * guest::load_f32(base, kK2)));
  const float q = far_plane / (far_plane - near_plane);
  Mat4 m;
  for (auto& row : m.m)
    for (float& e : row) e = zero;
  m.m[0][0] = scale[0] * unit / (t * aspect);
  m.m[1][1] = scale[1] * unit / t;
  m.m[2][0] = offset[0];
  m.m[2][1] = -offset[1];
  m.m[2][2] = scale[2] * q;
  m.m[2][3] = unit;
  m.m[3][2] = guest::load_f32(base, kFlip) * q * near_plane;
  store_mat4(base, dest, m);
}
