// Collider shapes of the chain segments: a sphere, an axis-aligned
// ellipsoid, a capsule along a chosen principal axis and a capsule along z
// whose radius tapers from one end to the other. The collider pass reaches
// them through the collider routine table of the game image, once per
// segment, with both end points in the collider bone's frame.
//
// One engine serves all four: it finds the segment point closest to the
// shape's core and, when that point lies inside, moves both ends by the
// vector that brings it onto the surface, damping the part of the push that
// works against the reference direction. A shape is a row of data: whether
// it works in space or in the plane across an axis, whether in the space
// scaled by the radii, and how its axis and radius are found.
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kDamping = 0x821CE4A4;

enum class Core : uint8_t {
  kPoint,        // a centre point (P0, P4, P8); radius P12
  kScaledPoint,  // a centre point in the space scaled by the radii (P12, P16, P20)
  kAxis,         // the axis chosen by P0, centre (P4, P8) across it, radius P12
  kTaperedZ,     // the z axis, centre (P0, P4), radius P8 at P16 to P12 at P20
};

struct SegmentShape {
  Core core;
  bool fused_plane;  // the plane components of the closest point fused
};

constexpr SegmentShape kSphere{Core::kPoint, false};
constexpr SegmentShape kEllipsoid{Core::kScaledPoint, false};
constexpr SegmentShape kCapsule{Core::kAxis, true};
constexpr SegmentShape kTaperedCapsule{Core::kTaperedZ, false};

struct Constants {
  float k0, k1, kd;
};

// t clamped into [K0, K1]: below K0 first, then above K1.
float clamp_unit(float t, const Constants& k) {
  if (t < k.k0) t = k.k0;
  if (t > k.k1) t = k.k1;
  return t;
}

// The push that moves rel (length len) out to radius r: rel * (r - len) /
// len, or rel * K1 when len is K0.
Vec4 push_out(const Vec4& rel, float len, float r, const Constants& k) {
  const float f = len == k.k0 ? k.k1 : flush(flush(r - len) / len);
  return scale(rel, f);
}

// The part of the push against the normalised reference direction n is
// damped: push - Kd * s * n when s = push . n is below K0.
Vec4 damp(const Vec4& push, const Vec4& reference, const Constants& k) {
  const Vec4 n = normalize3(reference);
  const float s = dot3(push, n);
  if (!(s < k.k0)) return push;
  return sub(push, scale(n, flush(k.kd * s)));
}

// Sphere and ellipsoid: the closest point in space, both ends moved in all
// four lanes.
bool solid(uint8_t* base, uint32_t a_at, uint32_t b_at, const float (&p)[6], const Vec4& reference,
           bool scaled, const Constants& k) {
  // Whole-vector accesses: the low four address bits are ignored.
  a_at &= ~15u;
  b_at &= ~15u;
  const Vec4 a = load_vec4(base, a_at), b = load_vec4(base, b_at);
  const Vec4 centre{p[0], p[1], p[2], k.k0};
  Vec4 d = sub(b, a), from = sub(a, centre);
  Vec4 radii{}, inverse{};
  if (scaled) {
    radii = {p[3], p[4], p[5], k.k0};
    for (int l = 0; l < 4; ++l) inverse[l] = engine::refined_reciprocal(radii[l]);
    d = mul(d, inverse);
    from = mul(from, inverse);
  }
  const float dd = dot3(d, d);
  if (dd == k.k0) return false;
  const float t = clamp_unit(flush(-dot3(d, from) / dd), k);
  const Vec4 rel = add(from, scale(d, t));
  const float len = length3(rel), r = scaled ? k.k1 : p[3];
  if (!(len < r)) return false;
  Vec4 push = damp(push_out(rel, len, r, k), reference, k);
  if (scaled) push = mul(radii, push);
  store_vec4(base, a_at, add(a, push));
  store_vec4(base, b_at, add(b, push));
  return true;
}

// The capsules: the closest point in the plane across the axis, both ends
// moved in the plane components and along the axis, one float at a time.
bool axial(uint8_t* base, uint32_t a_at, uint32_t b_at, const float (&p)[6], const Vec4& reference,
           const SegmentShape& shape, const Constants& k) {
  const bool tapered = shape.core == Core::kTaperedZ;
  int axis = 2;
  if (!tapered) {
    const int32_t selector = guest::to_s32(p[0]);
    axis = selector == 0 ? 0 : (selector == 1 ? 1 : 2);
  }
  // Lanes of the plane components u, v and of the axis.
  const uint32_t u = axis == 0 ? 2 : 0, v = axis == 1 ? 2 : 1;
  const uint32_t lanes[3] = {u, static_cast<uint32_t>(axis), v};
  const float cu = tapered ? p[0] : p[1], cv = tapered ? p[1] : p[2];
  const float lower = p[4], upper = p[5];

  const Vec4 a = load_vec4(base, a_at), b = load_vec4(base, b_at);
  const float du = b[u] - a[u], dv = b[v] - a[v], da = b[axis] - a[axis];
  if (du == k.k0 && dv == k.k0) return false;
  const float fu = a[u] - cu, fv = a[v] - cv;
  const float num = guest::fma(dv, fv, du * fu), den = guest::fma(dv, dv, du * du);
  const float t = clamp_unit(-num / den, k);

  float ru, rv, qa;
  if (shape.fused_plane) {
    ru = guest::fma(t, du, fu);
    rv = guest::fma(t, dv, fv);
    qa = guest::fma(t, da, a[axis]);
  } else {
    ru = fu + t * du;
    rv = fv + t * dv;
    qa = a[axis] + t * da;
  }
  float e = k.k0, r = p[3];
  if (qa > upper) {
    e = qa - upper;
  } else if (lower > qa) {
    e = qa - lower;
    if (tapered) r = p[2];
  } else if (tapered) {
    r = guest::fma((qa - lower) / (upper - lower), p[3] - p[2], p[2]);
  }
  const Vec4 rel{ru, e, rv, k.k0};
  const float len = length3(rel);
  if (!(len < r)) return false;
  const Vec4 across{reference[u], k.k0, reference[v], k.k0};
  const Vec4 push = damp(push_out(rel, len, r, k), across, k);
  for (const uint32_t at : {a_at, b_at})
    for (int c = 0; c < 3; ++c) {
      const uint32_t lane_at = at + 4 * lanes[c];
      guest::store_f32(base, lane_at, guest::load_f32(base, lane_at) + push[c]);
    }
  return true;
}

// r3 = end point A, r4 = end point B, r5 = the six shape parameters, v1 =
// the reference direction; returns r3 = 1 when the segment was inside and
// both ends were moved, else 0 with nothing written.
void push_segment(PPCContext& ctx, uint8_t* base, const SegmentShape& shape) {
  const uint32_t a_at = r32(ctx.r3), b_at = r32(ctx.r4), params = r32(ctx.r5);
  float p[6];
  for (uint32_t i = 0; i < 6; ++i) p[i] = guest::load_f32(base, params + 4 * i);
  const Constants k{image_float(base, kK0), image_float(base, kK1), image_float(base, kDamping)};
  const Vec4 reference = engine::vreg(ctx, 1);
  const bool inside =
      shape.core == Core::kPoint || shape.core == Core::kScaledPoint
          ? solid(base, a_at, b_at, p, reference, shape.core == Core::kScaledPoint, k)
          : axial(base, a_at, b_at, p, reference, shape, k);
  ctx.r3 = inside ? 1 : 0;
}

}  // namespace

// Sphere: centre (P0, P4, P8), radius P12.
PPC_FUNC_IMPL(__imp__sub_8247FD50) { push_segment(ctx, base, kSphere); }
// Ellipsoid: centre (P0, P4, P8), radii (P12, P16, P20) along x, y and z.
PPC_FUNC_IMPL(__imp__sub_8247FF40) { push_segment(ctx, base, kEllipsoid); }
// Capsule: axis P0 (0 = x, 1 = y, other = z), centre (P4, P8) in the plane
// across it, radius P12, core from P16 to P20 along the axis.
PPC_FUNC_IMPL(__imp__sub_8247FA48) { push_segment(ctx, base, kCapsule); }
// Capsule along z: centre (P0, P4), radius P8 at z = P16 growing to P12 at
// z = P20.
PPC_FUNC_IMPL(__imp__sub_824801D0) { push_segment(ctx, base, kTaperedCapsule); }
