// The small geometric routines of the soft-body collision against cylinders:
// whether a segment or a triangle meets a cylinder, the tangent points from a
// point to a circle, the point where a line meets a plane and the line in
// which two planes meet.
//
// A cylinder lives in the local frame of its CylinderFrame: the slab
// K2 <= y <= K0 (the segment test clips at -K0 and K2, the same plane in the
// game's data) intersected with the open disc x*x + z*z < K0. Points are
// carried into that frame with the frame's localFromOuter rows.
#include <cmath>
#include <cstring>

#include "core/engine/shader_state.h"
#include "scene/soft_body/matrix_points.h"
#include "scene/soft_body/soft_body.h"

namespace {

using namespace velra::game::soft_body;
namespace engine = velra::game::engine;
using engine::Mat4;
using engine::Vec4;
using guest::r32;

constexpr uint32_t kK0 = kOne;        // half-height, squared radius
constexpr uint32_t kK1 = kZero;       // threshold of the side tests
constexpr uint32_t kK2 = 0x8228B9B0;  // y of the lower clipping plane
constexpr uint32_t kLocalFromOuter = offsetof(CylinderFrame, localFromOuter);

Vec4 load_vec(const uint8_t* base, uint32_t address) { return engine::load_vec4(base, address); }
void store_vec(uint8_t* base, uint32_t address, const Vec4& v) {
  engine::store_vec4(base, address, v);
}

// Three-lane dot product, the products summed in lane order.
float dot3(const Vec4& a, const Vec4& b) {
  float s = a[0] * b[0];
  s = s + a[1] * b[1];
  s = s + a[2] * b[2];
  return guest::flush_denormal(s);
}

float refined_reciprocal(float x) { return engine::refined_reciprocal(x); }

// Reciprocal square root refined once: e' = e - e * (0.5 * s * e^2 - 0.5).
float refined_rsqrt(float s) {
  const float e = 1.0f / std::sqrt(s);
  const float t = (0.5f * s) * (e * e) - 0.5f;
  return e - e * t;
}

// v scaled to unit length; a vector of squared length 0 stays the zero vector.
Vec4 normalized(const Vec4& v) {
  const float s = dot3(v, v);
  if (s == 0.0f) return Vec4{};
  const float e = refined_rsqrt(s);
  return {v[0] * e, v[1] * e, v[2] * e, v[3] * e};
}

Vec4 add(const Vec4& a, const Vec4& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}
Vec4 sub(const Vec4& a, const Vec4& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}
Vec4 scale(const Vec4& a, float s) { return {a[0] * s, a[1] * s, a[2] * s, a[3] * s}; }

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// A point through the frame's localFromOuter rows (the input w is ignored).
Vec4 to_local(const uint8_t* base, uint32_t frame, const Vec4& p) {
  return point_through(base, frame + kLocalFromOuter, p);
}

// The horizontal projection (x, z, 0, 0).
Vec4 flat(const Vec4& p) { return {p[0], p[2], 0.0f, 0.0f}; }

// Whether the flat segment a..b meets the open disc of squared radius K0:
// an end inside the disc, or the foot of the perpendicular from the axis
// inside the disc when it lies on the segment.
bool crosses_disc(float k0, const Vec4& a, const Vec4& b) {
  const Vec4 d = sub(b, a);
  const bool ends = dot3(a, a) < k0 || dot3(b, b) < k0;
  const float dd = dot3(d, d);
  if (dd == 0.0f) return ends;
  const float t = -dot3(a, d) / dd;
  const Vec4 foot = add(a, scale(d, t));
  const bool perp = dot3(foot, foot) < k0;
  return std::fmin(1.0f, std::fmax(0.0f, t)) == t ? perp : ends;
}

}  // namespace

// Segment test of a cylinder: r3 = CylinderFrame, v1 and v2 = the segment's
// ends in the points' frame. The segment is taken into the cylinder's frame,
// rejected when both ends lie beyond the same cap plane, clipped to the slab
// and tested against the disc. r3 = 1 when it meets the cylinder, else 0.
PPC_FUNC_IMPL(__imp__sub_8249B430) {
  const uint32_t frame = r32(ctx.r3);
  const float k0 = k(base, kK0), k1 = k(base, kK1), k2 = k(base, kK2);
  Vec4 a = to_local(base, frame, engine::vreg(ctx, 1));
  Vec4 b = to_local(base, frame, engine::vreg(ctx, 2));
  if (std::fmin(a[1], b[1]) > k0 || k0 < -std::fmax(a[1], b[1])) {
    ctx.r3 = 0;
    return;
  }
  if ((a[1] - k0) * (b[1] - k0) < k1) {
    const float t = (k0 - a[1]) / (b[1] - a[1]);
    const Vec4 x = add(a, scale(sub(b, a), t));
    if (a[1] < k0) {
      b = x;
    } else {
      a = x;
    }
  }
  if ((a[1] + k0) * (b[1] + k0) < k1) {
    const float t = (k2 - a[1]) / (b[1] - a[1]);
    const Vec4 x = add(a, scale(sub(b, a), t));
    if (a[1] > k2) {
      b = x;
    } else {
      a = x;
    }
  }
  ctx.r3 = crosses_disc(k0, flat(a), flat(b)) ? 1 : 0;
}

// Tangent points of the circle of squared radius K0 about the origin seen
// from (f1, f2): r3 = 0 when the point lies strictly inside the circle
// (nothing written), else 1 with the first point in the floats at r5 and r6
// and the second at r7 and r8, the f1-axis coordinate first. The larger of
// the two coordinates is the divisor, so no division by zero arises outside
// the circle.
PPC_FUNC_IMPL(__imp__sub_8249A1E8) {
  const float px = static_cast<float>(ctx.f1), py = static_cast<float>(ctx.f2);
  const float k0 = k(base, kK0);
  const float s = guest::fma(px, px, py * py);
  if (k0 > s) {
    ctx.r3 = 0;
    return;
  }
  const bool swapped = !(std::fabs(py) > std::fabs(px));
  const float u = swapped ? py : px, v = swapped ? px : py;
  const float kk = k0 / s;
  const float r = std::sqrt(s - k0);
  const float e = r * v;
  const float g = k0 / v;
  const float a1 = kk * (u + e);
  const float b1 = guest::fma(-a1, u, k0) * g;
  const float a2 = kk * (u - e);
  const float b2 = guest::fma(-a2, u, k0) * g;
  const uint32_t s1 = r32(ctx.r5), s2 = r32(ctx.r6), s3 = r32(ctx.r7), s4 = r32(ctx.r8);
  guest::store_f32(base, s1, a1);
  guest::store_f32(base, s2, b1);
  guest::store_f32(base, s3, a2);
  guest::store_f32(base, s4, b2);
  if (swapped) {
    const uint32_t w1 = guest::load_u32(base, s1), w2 = guest::load_u32(base, s2);
    guest::store_u32(base, s1, w2);
    guest::store_u32(base, s2, w1);
    const uint32_t w3 = guest::load_u32(base, s3), w4 = guest::load_u32(base, s4);
    guest::store_u32(base, s3, w4);
    guest::store_u32(base, s4, w3);
  }
  ctx.r3 = 1;
}

// Line-plane intersection: v1 = plane normal, v2 = a point of the plane,
// v3 = line direction, v4 = line origin. v1 = the point where the line meets
// the plane, or the origin when the line runs parallel to the plane.
PPC_FUNC_IMPL(__imp__sub_8249A2A8) {
  const Vec4 n = engine::vreg(ctx, 1), p0 = engine::vreg(ctx, 2);
  const Vec4 d = engine::vreg(ctx, 3), o = engine::vreg(ctx, 4);
  const float num = dot3(p0, n) - dot3(n, o);
  const float den = dot3(n, d);
  const float rec = refined_reciprocal(den);
  engine::set_vreg(ctx, 1, den == 0.0f ? o : add(o, scale(d, num * rec)));
}

// Intersection line of two planes: r3 = the direction slot, r4 = the point
// slot (both taken down to 16 bytes), v1 and v2 = normal and a point of the
// first plane, v3 and v4 those of the second. The direction is the cross
// product of the normals; the point solves the two plane equations with the
// normalised normals and lies in the plane through the origin normal to the
// direction. r3 = the bits of the direction's squared length: 0 when the
// normals are parallel or one is zero, and then the point is not usable.
PPC_FUNC_IMPL(__imp__sub_8249A310) {
  const uint32_t direction = r32(ctx.r3) & ~15u, point = r32(ctx.r4) & ~15u;
  const Vec4 a = engine::vreg(ctx, 1), p = engine::vreg(ctx, 2);
  const Vec4 b = engine::vreg(ctx, 3), q = engine::vreg(ctx, 4);
  const float k1 = k(base, kK1);
  const Vec4 l = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0],
                  -(a[3] * b[3] - a[3] * b[3])};
  store_vec(base, direction, l);
  const float da = dot3(normalized(a), p), db = dot3(normalized(b), q);
  Mat4 s{};
  for (int i = 0; i < 3; ++i) {
    s.m[i][0] = a[i];
    s.m[i][1] = b[i];
    s.m[i][2] = l[i];
    s.m[i][3] = 0.0f;
  }
  s.m[3][0] = s.m[3][1] = s.m[3][2] = k1;
  s.m[3][3] = 1.0f;
  const Mat4 r = engine::scene_inverse(ctx, base, s);
  store_vec(base, point, point_through(r, {da, db, k1, 0.0f}));
  const Vec4 back = load_vec(base, direction);
  uint32_t bits;
  const float length = dot3(back, back);
  std::memcpy(&bits, &length, sizeof(bits));
  ctx.r3 = bits;
}

namespace {

constexpr int kMaxPieces = 7;  // 1 + 2 + 2 * 2: the clipping never makes more

struct Piece {
  Vec4 v[3];
  bool live;
};

// The point where the edge p..q meets the plane y = c.
Vec4 plane_crossing(const Vec4& p, const Vec4& q, float c) {
  return add(p, scale(scale(sub(q, p), c - p[1]), refined_reciprocal(q[1] - p[1])));
}

// Clips the piece at `slot` to one side of the plane y = c (above = true
// drops what lies above it), appending the pieces that remain.
void clip_piece(Piece* pieces, int slot, int& count, float c, bool above) {
  Piece& piece = pieces[slot];
  int in[3], out[3], n_in = 0, n_out = 0;
  for (int i = 0; i < 3; ++i) {
    const float y = piece.v[i][1];
    if (above ? y > c : y < c) {
      out[n_out++] = i;
    } else {
      in[n_in++] = i;
    }
  }
  if (n_in == 3 || n_in == 0) return;
  const Vec4 i0 = piece.v[in[0]], o0 = piece.v[out[0]];
  piece.live = false;
  if (n_in == 2) {
    const Vec4 i1 = piece.v[in[1]];
    const Vec4 x1 = plane_crossing(i1, o0, c);
    pieces[count++] = Piece{{i0, plane_crossing(i0, o0, c), x1}, true};
    pieces[count++] = Piece{{i0, i1, x1}, true};
  } else {
    const Vec4 o1 = piece.v[out[1]];
    pieces[count++] = Piece{{i0, plane_crossing(i0, o0, c), plane_crossing(i0, o1, c)}, true};
  }
}

// Whether the axis of the cylinder passes through the flat triangle a, b, c:
// for every edge, the axis and the opposite corner lie strictly on the same
// side of it.
bool axis_inside(const Vec4& a, const Vec4& b, const Vec4& c) {
  const Vec4* corners[3][3] = {{&b, &c, &a}, {&c, &a, &b}, {&a, &b, &c}};
  for (const auto& edge : corners) {
    const Vec4 &p = *edge[0], &q = *edge[1], &o = *edge[2];
    const Vec4 d = sub(q, p);
    const float s = dot3(d, d);
    const Vec4 foot = add(p, scale(d, -dot3(p, d) * refined_reciprocal(s)));
    if (!(s != 0.0f && 0.0f < dot3(scale(foot, -1.0f), sub(o, foot)))) return false;
  }
  return true;
}

}  // namespace

// Triangle test of a cylinder: r3 = CylinderFrame, r4 = a DeformTriangle.
// The triangle is taken into the cylinder's frame, rejected when all its
// corners lie beyond +K0 or beyond -K0 on one axis, clipped to the slab into
// at most seven pieces, and each live piece is tested: an edge that crosses
// the disc, or the axis passing through the piece. r3 = 1 on a touch, else 0.
PPC_FUNC_IMPL(__imp__sub_8249A618) {
  const uint32_t frame = r32(ctx.r3), triangle = r32(ctx.r4);
  const float k0 = k(base, kK0), k2 = k(base, kK2);
  Vec4 corner[3];
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t point =
        guest::load_u32(base, triangle + offsetof(DeformTriangle, pointA) + 4 * i);
    corner[i] = to_local(base, frame, load_vec(base, point + offsetof(DeformPoint, position)));
  }
  ctx.r3 = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = std::fmin(std::fmin(corner[0][axis], corner[1][axis]), corner[2][axis]);
    if (k0 < lo) return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    const float hi = std::fmax(std::fmax(corner[0][axis], corner[1][axis]), corner[2][axis]);
    if (k0 < -hi) return;
  }
  Piece pieces[kMaxPieces];
  pieces[0] = Piece{{corner[0], corner[1], corner[2]}, true};
  int count = 1;
  clip_piece(pieces, 0, count, k0, true);
  const int upper = count;
  for (int slot = 0; slot < upper; ++slot) {
    if (pieces[slot].live) clip_piece(pieces, slot, count, k2, false);
  }
  for (int slot = 0; slot < count; ++slot) {
    if (!pieces[slot].live) continue;
    const Vec4 a = flat(pieces[slot].v[0]), b = flat(pieces[slot].v[1]),
               c = flat(pieces[slot].v[2]);
    if (crosses_disc(k0, a, b) || crosses_disc(k0, b, c) || crosses_disc(k0, c, a) ||
        axis_inside(a, b, c)) {
      ctx.r3 = 1;
      return;
    }
  }
}
