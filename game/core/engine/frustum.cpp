// The camera frustum record (CameraFrustum; the scene camera keeps its own at
// 0x839BC2F0) and the sphere visibility test against it. The record holds the
// camera position, its orientation as a unit quaternion, the four side slopes
// of the view pyramid at unit depth and the near and far distances.
#include <cmath>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

struct CameraFrustum {
  GuestVec4 position;     // +0
  GuestVec4 orientation;  // +16: quaternion x, y, z, w
  be<float> slope_px;     // +32
  be<float> slope_nx;     // +36
  be<float> slope_py;     // +40
  be<float> slope_ny;     // +44
  be<float> near_plane;   // +48
  be<float> far_plane;    // +52
};
static_assert(offsetof(CameraFrustum, orientation) == 16);
static_assert(offsetof(CameraFrustum, slope_px) == 32);
static_assert(offsetof(CameraFrustum, far_plane) == 52);
static_assert(sizeof(CameraFrustum) == 56);

constexpr uint32_t kMinusOne = 0x8228B9B0;
constexpr uint32_t kFaceNeighbours = 0x82065A08;
constexpr uint32_t kEdgeCorners = 0x82065A68;

// Normalises the first three components (all four scaled) with one Newton
// step; a zero length gives zero.
Vec4 normalise3(const Vec4& v) {
  const float l = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (l == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float y0 = 1.0f / std::sqrt(l);
  const float y1 = y0 + y0 * (0.5f - 0.5f * l * y0 * y0);
  return {v[0] * y1, v[1] * y1, v[2] * y1, v[3] * y1};
}

Vec4 hamilton(const Vec4& a, const Vec4& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
          a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
          a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

}  // namespace

// Fill a frustum record: r3 = record, r4 = camera matrix, f1 = view angle,
// f2 = y-slope factor, f3 = near, f4 = far.
PPC_FUNC_IMPL(__imp__sub_82742210) {
  const uint32_t record = r32(ctx.r3), matrix = r32(ctx.r4);
  const double angle = ctx.f1, factor = ctx.f2, near_d = ctx.f3, far_d = ctx.f4;
  auto& f = guest::at<CameraFrustum>(base, record);
  for (uint32_t i = 0; i < 16; i += 4) {
    guest::store_u32(base, record + i, guest::load_u32(base, matrix + 48 + i));
  }
  Mat4 rotation = load_mat4(base, matrix);
  const float z = guest::load_f32(base, kK0), u = guest::load_f32(base, kK1);
  rotation.m[3][0] = z, rotation.m[3][1] = z, rotation.m[3][2] = z, rotation.m[3][3] = u;
  {
    guest::Frame frame(ctx, base, 0x90);
    pass_matrix(ctx, base, rotation, 0);
    sub_8256A668(ctx, base);
  }
  Vec4 q = vreg(ctx, 1);
  q[0] = -q[0];
  q[2] = -q[2];
  const float s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  if (s == 0.0f) {
    q = {s, s, s, s};
  } else {
    const float y0 = 1.0f / std::sqrt(s);
    const float y1 = y0 + y0 * (0.5f - 0.5f * s * y0 * y0);
    for (float& e : q) e = e * y1;
  }
  put(f.orientation, q);
  ctx.f1 = static_cast<float>(angle * guest::load_f32(base, kK2));
  sub_829ECFF8(ctx, base);
  const float t = static_cast<float>(ctx.f1);
  auto& out = guest::at<CameraFrustum>(base, record);
  out.slope_px = t;
  out.near_plane = static_cast<float>(near_d);
  out.far_plane = static_cast<float>(far_d);
  const float bt = static_cast<float>(factor * t);
  out.slope_py = bt;
  out.slope_nx = -t;
  out.slope_ny = -bt;
}

// Sphere visibility: r3 = sphere (local centre, radius), r4 = frustum, r5 =
// world matrix. r3 = 1 when some of the sphere may be visible, 0 when it lies
// wholly outside (planes, then centre projected on faces, then the edges).
PPC_FUNC_IMPL(__imp__sub_82741A80) {
  const uint32_t sphere = r32(ctx.r3), record = r32(ctx.r4), matrix = r32(ctx.r5);
  const Vec4 s = load_vec4(base, sphere);
  const float r = s[3];
  const Mat4 w = load_mat4(base, matrix);
  const auto& f = guest::at<CameraFrustum>(base, record);
  const Vec4 p = get(f.position), q = get(f.orientation);
  Vec4 c;
  for (int l = 0; l < 4; ++l)
    c[l] = s[0] * w.m[0][l] + s[1] * w.m[1][l] + s[2] * w.m[2][l] + w.m[3][l];
  const Vec4 d{c[0] - p[0], c[1] - p[1], c[2] - p[2], 0.0f};
  const Vec4 rq = hamilton(hamilton({-q[0], -q[1], -q[2], q[3]}, d), q);
  const Vec4 x{rq[0], rq[1], rq[2], 1.0f};

  const float u = guest::load_f32(base, kK1), z = guest::load_f32(base, kK0);
  const float n = guest::load_f32(base, kMinusOne);
  const float spx = f.slope_px, snx = f.slope_nx, spy = f.slope_py, sny = f.slope_ny;
  const float near_d = f.near_plane, far_d = f.far_plane;
  const Vec4 planes[6] = {{z, z, u, near_d},          {z, z, n, -far_d},
                          normalise3({u, z, spx, z}), normalise3({n, z, -snx, z}),
                          normalise3({z, u, spy, z}), normalise3({z, n, -sny, z})};
  float distance[6];
  bool inside = true, centre = true;
  for (int i = 0; i < 6; ++i) {
    distance[i] = dot4(planes[i], x);
    if (distance[i] > r) {
      ctx.r3 = 0;
      return;
    }
    if (distance[i] > -r) {
      inside = false;
      if (distance[i] > 0.0f) centre = false;
    }
  }
  if (inside || centre) {
    ctx.r3 = 1;
    return;
  }
  for (uint32_t i = 0; i < 6; ++i) {
    if (!(distance[i] > 0.0f)) continue;
    const float di = distance[i];
    const Vec4 projected{rq[0] - di * planes[i][0], rq[1] - di * planes[i][1],
                         rq[2] - di * planes[i][2], 1.0f};
    bool outside_any = false;
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t neighbour = guest::load_u32(base, kFaceNeighbours + 16 * i + 4 * k);
      if (neighbour < 6 && dot4(planes[neighbour], projected) > 0.0f) outside_any = true;
    }
    if (!outside_any) {
      ctx.r3 = 1;
      return;
    }
  }
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t corners = frame.local(0x60);
  const float xs[2] = {spx, snx}, ys[2] = {spy, sny}, depths[2] = {-near_d, -far_d};
  for (uint32_t k = 0; k < 8; ++k) {
    const float depth = depths[k / 4];
    store_vec4(base, corners + 16 * k,
               {depth * xs[(k / 2) % 2], depth * ys[k % 2], depth * u, depth * z});
  }
  const uint32_t point = frame.local(0xE0);
  store_vec4(base, point, x);
  for (uint32_t e = 0; e < 12; ++e) {
    const uint32_t a = guest::load_u32(base, kEdgeCorners + 8 * e);
    const uint32_t b = guest::load_u32(base, kEdgeCorners + 8 * e + 4);
    ctx.r3 = corners + 16 * (a & 7);
    ctx.r4 = corners + 16 * (b & 7);
    ctx.r5 = point;
    sub_82749F70(ctx, base);
    const Vec4 nearest = vreg(ctx, 1);
    const float dx = nearest[0] - x[0], dy = nearest[1] - x[1], dz = nearest[2] - x[2];
    if (dx * dx + dy * dy + dz * dz <= r * r) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}
