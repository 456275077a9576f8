// Collision shape handlers: one per kind of body shape, each keeping a point
// in the space of the shape's bone out of (or, for the keep-inside box and
// capsule, inside) its shape. The chain collision reaches them only through
// the handler table of the guest image, indexed by the shape's type byte.
//
// Every handler: r3 = the point (16 bytes, x, y, z, w), r4 = the shape's six
// parameters P0..P5; returns r3 = 1 when it moved the point, else 0. They share
// one engine: the shape's rule computes the new point and the lanes it
// writes, and the engine stores exactly those lanes.
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr unsigned kX = 1, kY = 2, kZ = 4, kXYZ = 7, kAll = 15;

struct Shape {
  Vec4 p;      // the point, rewritten by the rule
  float q[6];  // P0..P5
  float k0, k1, k2;
};

// Radial correction: with L = |d| and radius R, acts when L < R (push out)
// or L > R (keep inside) and gives the scale s = (R - L) / L, or K1 when L is
// K0; the point then moves by s * d in the lanes of `lanes`.
unsigned radial(Shape& s, const Vec4& d, float radius, bool keep_inside, unsigned lanes,
                const int (&map)[4] = {0, 1, 2, 3}) {
  const float length = length3(d);
  if (!(keep_inside ? length > radius : length < radius)) return 0;
  const float f = length == s.k0 ? s.k1 : flush(flush(radius - length) / length);
  for (int l = 0; l < 4; ++l)
    if (lanes & (1u << map[l])) s.p[map[l]] = flush(guest::fma(f, d[l], s.p[map[l]]));
  return lanes;
}

// Box, push out through the nearest face (ties to the earlier of -x, +x,
// -y, +y, -z, +z). A point with any face distance below K0 is outside.
unsigned box_out(Shape& s) {
  float d[6];
  for (int i = 0; i < 6; ++i) {
    const float c = s.p[i / 2];
    d[i] = flush((i & 1) ? s.q[i] - c : c - s.q[i]);
    if (d[i] < s.k0) return 0;
  }
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (d[i] < d[best]) best = i;
  float& c = s.p[best / 2];
  c = flush((best & 1) ? c + d[best] : c - d[best]);
  return 1u << (best / 2);
}

// Rounded slab: only a point strictly inside the box; pushed out radially
// from the core rectangle inset by r = K2 * (P5 - P4), at height P4 + r.
unsigned slab(Shape& s) {
  for (int a = 0; a < 3; ++a)
    if (!(s.q[2 * a] < s.p[a] && s.p[a] < s.q[2 * a + 1])) return 0;
  const float r = flush(s.k2 * flush(s.q[5] - s.q[4]));
  Vec4 d{s.k0, s.k0, flush(s.p[2] - flush(s.q[4] + r)), s.k0};
  for (int a = 0; a < 2; ++a) {
    const float hi = flush(s.q[2 * a + 1] - r), lo = flush(s.q[2 * a] + r);
    if (s.p[a] > hi) {
      d[a] = flush(s.p[a] - hi);
    } else if (s.p[a] < lo) {
      d[a] = flush(s.p[a] - lo);
    }
  }
  return radial(s, d, r, false, kAll) ? kAll : 0;
}

// Box, keep inside: each coordinate outside its range is clamped onto it.
unsigned box_in(Shape& s) {
  unsigned moved = 0;
  for (int a = 0; a < 3; ++a) {
    if (s.p[a] < s.q[2 * a]) {
      s.p[a] = s.q[2 * a];
      moved |= 1u << a;
    } else if (s.p[a] > s.q[2 * a + 1]) {
      s.p[a] = s.q[2 * a + 1];
      moved |= 1u << a;
    }
  }
  return moved;
}

// Capsule along the axis P0 (0 = x, 1 = y, other = z), centre (P1, P2) in the
// two other axes, radius P3, core from P4 to P5.
unsigned capsule(Shape& s, bool keep_inside) {
  const int32_t axis = guest::to_s32(s.q[0]);
  // Lanes of A, B (the axis) and C, and the unused fourth.
  const int map[4] = {axis == 0 ? 2 : 0, axis == 0 ? 0 : (axis == 1 ? 1 : 2), axis == 1 ? 2 : 1, 3};
  const float a = s.p[map[0]], b = s.p[map[1]], c = s.p[map[2]];
  float db = s.k0;
  if (b > s.q[5]) {
    db = flush(b - s.q[5]);
  } else if (b < s.q[4]) {
    db = flush(b - s.q[4]);
  }
  const Vec4 d{flush(a - s.q[1]), db, flush(c - s.q[2]), s.k0};
  return radial(s, d, s.q[3], keep_inside, kXYZ, map);
}

// Tapered capsule along z: centre (P0, P1), radius P2 at z = P4 to P3 at
// z = P5, interpolated between the ends.
unsigned tapered(Shape& s) {
  const float z = s.p[2];
  float dz = s.k0, radius = s.q[2];
  if (z > s.q[5]) {
    dz = flush(z - s.q[5]);
    radius = s.q[3];
  } else if (z < s.q[4]) {
    dz = flush(z - s.q[4]);
  } else {
    const float t = flush(flush(z - s.q[4]) / flush(s.q[5] - s.q[4]));
    radius = flush(guest::fma(t, flush(s.q[3] - s.q[2]), s.q[2]));
  }
  const Vec4 d{flush(s.p[0] - s.q[0]), flush(s.p[1] - s.q[1]), dz, s.k0};
  return radial(s, d, radius, false, kXYZ);
}

// Sphere: centre (P0, P1, P2), radius P3; all four lanes move.
unsigned sphere(Shape& s) {
  return radial(s, sub(s.p, {s.q[0], s.q[1], s.q[2], s.k0}), s.q[3], false, kAll);
}

// Ellipsoid: centre (P0, P1, P2), radii (P3, P4, P5). A point whose scaled
// offset is shorter than K1 moves along the ray from the centre until it is
// K1 long.
unsigned ellipsoid(Shape& s) {
  Vec4 u{s.k0, s.k0, s.k0, s.k0};
  for (int a = 0; a < 3; ++a) u[a] = flush(flush(s.p[a] - s.q[a]) / s.q[3 + a]);
  const float length = length3(u);
  if (!(length < s.k1)) return 0;
  const float f = length == s.k0 ? s.k1 : flush(flush(s.k1 - length) / length);
  for (int a = 0; a < 3; ++a) s.p[a] = flush(guest::fma(flush(f * u[a]), s.q[3 + a], s.p[a]));
  return kXYZ;
}

void collide(PPCContext& ctx, uint8_t* base, unsigned (*rule)(Shape&)) {
  const uint32_t point = r32(ctx.r3), params = r32(ctx.r4);
  Shape s{load_vec4(base, point),
          {},
          image_float(base, kK0),
          image_float(base, kK1),
          image_float(base, kK2)};
  for (uint32_t i = 0; i < 6; ++i) s.q[i] = guest::load_f32(base, params + 4 * i);
  const unsigned lanes = rule(s);
  for (uint32_t l = 0; l < 4; ++l)
    if (lanes & (1u << l)) guest::store_f32(base, point + 4 * l, s.p[l]);
  ctx.r3 = lanes != 0 ? 1 : 0;
}

}  // namespace

// Box (P0..P5 = min x, max x, min y, max y, min z, max z), push out.
PPC_FUNC_IMPL(__imp__sub_82478EE8) { collide(ctx, base, box_out); }
// Rounded slab inside the box P0..P5, push out.
PPC_FUNC_IMPL(__imp__sub_82479068) { collide(ctx, base, slab); }
// Box P0..P5, keep inside.
PPC_FUNC_IMPL(__imp__sub_824791C0) { collide(ctx, base, box_in); }
// Capsule on a chosen axis, push out.
PPC_FUNC_IMPL(__imp__sub_82479238) {
  collide(ctx, base, [](Shape& s) { return capsule(s, false); });
}
// Capsule on a chosen axis, keep inside.
PPC_FUNC_IMPL(__imp__sub_824794D8) {
  collide(ctx, base, [](Shape& s) { return capsule(s, true); });
}
// Tapered capsule along z, push out.
PPC_FUNC_IMPL(__imp__sub_82479390) { collide(ctx, base, tapered); }
// Sphere, push out.
PPC_FUNC_IMPL(__imp__sub_82479630) { collide(ctx, base, sphere); }
// Ellipsoid, push out by radial projection.
PPC_FUNC_IMPL(__imp__sub_82479718) { collide(ctx, base, ellipsoid); }
