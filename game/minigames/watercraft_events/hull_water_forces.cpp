// The water handlers of the hull bodies: each clips the eight-cornered hull
// against the water surface face by face, integrates the water column under
// every submerged triangle into a volume and a buoyancy moment, and derives
// linear and angular drag coefficients from the wetted faces. The box hull and
// the tapered hull run the same engine; only the hull volume differs.
#include <array>
#include <cmath>

#include "guest.h"
#include "minigames/watercraft_events/hull_water.h"
#include "velra_pch.h"

namespace {

using velra::game::watercraft::HullWaterWork;
using velra::game::watercraft::kAngularDragScale;
using velra::game::watercraft::kHullFaceCorners;
using velra::game::watercraft::kHullFaceEdges;
using velra::game::watercraft::kHullWaterWork;
using velra::game::watercraft::kLinearDragScale;
using velra::game::watercraft::kPhysicsParams;

using Vec = std::array<float, 4>;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kEpsilon = 0x823EB93C;
constexpr uint32_t kTaper = 0x820BD90C;       // the tapered hull's width factor
constexpr uint32_t kBelowRange = 0x823EB800;  // f64: a negative volume or fraction
constexpr uint32_t kAtOrAbove = 0x823EB870;   // f64: a fraction at or above one

// Triangles of the submerged fan for 0 to 4 wet corners of a face.
constexpr std::array<uint8_t, 5> kTriangles{0, 1, 2, 3, 2};

// Body fields.
constexpr uint32_t kShape = 12;
constexpr uint32_t kDragCap = 28;
constexpr uint32_t kVelocity = 48;
constexpr uint32_t kSpin = 80;

// Result fields.
constexpr uint32_t kBuoyancy = 32;
constexpr uint32_t kMoment = 48;
constexpr uint32_t kLinearDrag = 64;
constexpr uint32_t kAngularDrag = 80;
constexpr uint32_t kLinearCoef = 96;
constexpr uint32_t kArea = 100;
constexpr uint32_t kAngularCoef = 104;
constexpr uint32_t kFraction = 108;
constexpr uint32_t kInWater = 112;

// The guest frame of a handler: the triangle routine's 32-byte answer, its
// three vertex addresses and three depths.
constexpr uint32_t kFrameSize = 128;
constexpr uint32_t kTriangleOut = 64;
constexpr uint32_t kVertexList = 96;
constexpr uint32_t kDepthList = 112;

// Address of a field of the work record.
constexpr uint32_t wf(size_t offset) { return kHullWaterWork + static_cast<uint32_t>(offset); }

Vec load(const uint8_t* base, uint32_t a) {
  return {guest::load_f32(base, a), guest::load_f32(base, a + 4), guest::load_f32(base, a + 8),
          guest::load_f32(base, a + 12)};
}
void store(uint8_t* base, uint32_t a, const Vec& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, a + 4 * i, v[i]);
}
Vec scale(const Vec& v, float s) { return {v[0] * s, v[1] * s, v[2] * s, v[3] * s}; }
float dot3(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Length as the vector unit forms it: |v|^2 times a reciprocal square root
// refined by one Newton step; exactly 0 for a zero vector.
float length3(const Vec& v) {
  const float squared = dot3(v, v);
  if (squared == 0.0f) return 0.0f;
  const float e = 1.0f / std::sqrt(squared);
  const float r = e + 0.5f * e * (1.0f - squared * e * e);
  return squared * r;
}

// Length of `from` at `length_at` and its unit vector at `unit_at` (the zero
// vector when the length is not above EPS).
void unit_of(uint8_t* base, const Vec& from, uint32_t length_at, uint32_t unit_at) {
  const float length = length3(from);
  guest::store_f32(base, length_at, length);
  const float eps = guest::load_f32(base, kEpsilon);
  store(base, unit_at,
        length > eps ? scale(from, guest::load_f32(base, kOne) / length) : Vec{0, 0, 0, 0});
}

// The drag coefficient at `coef` of the result: a negative sum is replaced,
// a sum at or above the body's cap takes the cap, then the scale applies.
// Returns the coefficient.
float drag_coefficient(uint8_t* base, uint32_t result, uint32_t coef, uint32_t body,
                       uint32_t scale_at) {
  float d = guest::load_f32(base, result + coef);
  if (!(d >= 0.0f)) d = static_cast<float>(guest::load_f64(base, kBelowRange));
  const float cap = guest::load_f32(base, body + kDragCap);
  if (d - cap >= 0.0f) d = cap;
  const float c = guest::load_f32(base, scale_at) * d;
  guest::store_f32(base, result + coef, c);
  return c;
}

float box_volume(const uint8_t* base, uint32_t shape) {
  const float d0 = guest::load_f32(base, shape), d1 = guest::load_f32(base, shape + 4),
              d2 = guest::load_f32(base, shape + 8);
  return (d1 * d2) * d0;
}

float tapered_volume(const uint8_t* base, uint32_t shape) {
  const float d0 = guest::load_f32(base, shape), d1 = guest::load_f32(base, shape + 4),
              d2 = guest::load_f32(base, shape + 8), d3 = guest::load_f32(base, shape + 12);
  const float across = (d0 + d1) * guest::load_f32(base, kTaper);
  return (across * d3) * d2;
}

// A vertex of the submerged fan: a world point of the work record and its depth.
struct FanPoint {
  uint32_t address;
  float depth;
};

// The water handler engine: r3 = shape, r4 = body, r5 = result, r6 = racer.
template <float (*Volume)(const uint8_t*, uint32_t)>
void water_handler(PPCContext& ctx, uint8_t* base) {
  const uint32_t shape = guest::r32(ctx.r3), body = guest::r32(ctx.r4), result = guest::r32(ctx.r5);
  const int32_t racer = static_cast<int32_t>(guest::r32(ctx.r6));

  unit_of(base, load(base, body + kVelocity), wf(offsetof(HullWaterWork, speed)),
          wf(offsetof(HullWaterWork, direction)));
  unit_of(base, load(base, body + kSpin), wf(offsetof(HullWaterWork, spin_rate)),
          wf(offsetof(HullWaterWork, spin_axis)));

  guest::store_u32(base, wf(offsetof(HullWaterWork, racer)), static_cast<uint32_t>(racer));
  const uint32_t sp = guest::r32(ctx.r1);
  const uint32_t frame = sp - kFrameSize;
  guest::store_u32(base, frame, sp);
  ctx.r1 = frame;
  ctx.r3 = kHullWaterWork;
  ctx.r4 = body;
  ctx.r5 = shape;
  sub_82654BE0(ctx, base);

  const float zero = guest::load_f32(base, kZero);
  const float eps = guest::load_f32(base, kEpsilon);
  guest::store_f32(base, result + kLinearCoef, zero);
  guest::store_f32(base, result + kArea, zero);
  guest::store_f32(base, result + kAngularCoef, zero);
  Vec moment{0, 0, 0, 0};
  float volume = zero;

  const Vec direction = load(base, wf(offsetof(HullWaterWork, direction)));
  const Vec spin_axis = load(base, wf(offsetof(HullWaterWork, spin_axis)));
  const auto depth_of = [&](uint32_t corner) {
    return guest::load_f32(base, wf(offsetof(HullWaterWork, depth)) + 4 * corner);
  };
  const auto corner_point = [&](uint32_t corner) {
    return FanPoint{wf(offsetof(HullWaterWork, corners)) + 16 * corner, depth_of(corner)};
  };
  const auto crossing_point = [&](uint32_t edge) {
    return FanPoint{wf(offsetof(HullWaterWork, crossing)) + 16 * edge, zero};
  };

  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t n = guest::load_u8(base, wf(offsetof(HullWaterWork, wet_count)) + k);
    // A face has four corners: a count beyond that names no fan.
    if (n >= kTriangles.size() || kTriangles[n] == 0) continue;
    const uint32_t triangles = kTriangles[n];
    const uint32_t s = guest::load_u8(base, wf(offsetof(HullWaterWork, start_corner)) + k);
    const auto corner = [&](uint32_t i) {
      return guest::load_u8(base, kHullFaceCorners + 4 * k + (s + i) % 4);
    };
    const auto edge = [&](uint32_t i) {
      return guest::load_u8(base, kHullFaceEdges + 4 * k + (s + i) % 4);
    };
    // Two wet corners on a diagonal leave no polygon to integrate.
    if (n == 2 && !(depth_of(corner(2)) > zero)) continue;

    std::array<FanPoint, 5> fan{};  // apex, then the vertices in order
    if (n == 4) {
      for (uint32_t i = 0; i < 4; ++i)
        fan[i] = corner_point(guest::load_u8(base, kHullFaceCorners + 4 * k + i));
    } else {
      fan[0] = crossing_point(edge(0));
      for (uint32_t i = 1; i <= n; ++i) fan[i] = corner_point(corner(i));
      fan[n + 1] = crossing_point(edge(n));
    }

    const int8_t sign =
        static_cast<int8_t>(guest::load_u8(base, wf(offsetof(HullWaterWork, face_sign)) + k));
    const Vec normal = load(base, wf(offsetof(HullWaterWork, normals)) + 16 * k);
    const float drag = guest::load_f32(base, shape + 240 + 4 * k);
    const float facing = dot3(normal, direction);
    const Vec across{normal[1] * spin_axis[2] - normal[2] * spin_axis[1],
                     normal[2] * spin_axis[0] - normal[0] * spin_axis[2],
                     normal[0] * spin_axis[1] - normal[1] * spin_axis[0], 0.0f};
    const float sweep = length3(across);

    for (uint32_t t = 0; t < triangles; ++t) {
      const FanPoint tri[3] = {fan[0], fan[t + 1], fan[t + 2]};
      for (uint32_t i = 0; i < 3; ++i) {
        guest::store_u32(base, frame + kVertexList + 4 * i, tri[i].address);
        guest::store_f32(base, frame + kDepthList + 4 * i, tri[i].depth);
      }
      ctx.r3 = frame + kTriangleOut;
      ctx.r4 = kHullWaterWork;
      ctx.r5 = frame + kVertexList;
      ctx.r6 = frame + kDepthList;
      sub_82653468(ctx, base);
      const float column = guest::load_f32(base, frame + kTriangleOut);
      const float area = guest::load_f32(base, frame + kTriangleOut + 4);
      const Vec m = load(base, frame + kTriangleOut + 16);

      volume = volume - static_cast<float>(sign) * column;
      for (int i = 0; i < 4; ++i) moment[i] = sign == -1 ? moment[i] + m[i] : moment[i] - m[i];
      if (facing * facing > eps) {
        guest::store_f32(
            base, result + kLinearCoef,
            guest::load_f32(base, result + kLinearCoef) + (drag * area) * (facing * facing));
      }
      guest::store_f32(base, result + kArea, guest::load_f32(base, result + kArea) + area);
      guest::store_f32(base, result + kAngularCoef,
                       guest::load_f32(base, result + kAngularCoef) + area * sweep);
    }
  }
  ctx.r1 = sp;

  const float hull = Volume(base, shape);
  const float one = guest::load_f32(base, kOne);
  const float below = static_cast<float>(guest::load_f64(base, kBelowRange));
  float submerged_volume = 0.0f, fraction = 0.0f;
  if (hull != 0.0f) {
    const float q = volume / hull;
    guest::store_f32(base, wf(offsetof(HullWaterWork, submerged)), q);
    const float wv = volume >= 0.0f ? volume : below;
    submerged_volume = wv - hull < 0.0f ? wv : hull;
    const float qv = q >= 0.0f ? q : below;
    fraction = qv - one < 0.0f ? qv : static_cast<float>(guest::load_f64(base, kAtOrAbove));
  } else {
    // A hull without volume has no fraction to divide out: it floats on nothing.
    moment = {0, 0, 0, 0};
  }
  store(base, result + kMoment, moment);
  guest::store_f32(base, wf(offsetof(HullWaterWork, submerged)), fraction);
  guest::store_f32(base, result + kFraction, fraction);

  const float gravity = guest::load_f32(base, kPhysicsParams);
  const float lift = -submerged_volume;
  store(base, result + kBuoyancy, {lift * zero, lift * -gravity, lift * zero, lift * zero});

  const float speed = guest::load_f32(base, wf(offsetof(HullWaterWork, speed)));
  const float linear = drag_coefficient(base, result, kLinearCoef, body, kLinearDragScale);
  store(base, result + kLinearDrag, scale(direction, -linear * (speed * speed)));
  const float rate = guest::load_f32(base, wf(offsetof(HullWaterWork, spin_rate)));
  const float angular = drag_coefficient(base, result, kAngularCoef, body, kAngularDragScale);
  store(base, result + kAngularDrag, scale(spin_axis, -angular * (rate * rate)));

  guest::store_u32(base, result + kInWater, fraction > zero ? 1u : 0u);
}

}  // namespace

// Box hull water handler: hull volume d0 x d1 x d2.
PPC_FUNC_IMPL(__imp__sub_82653C20) { water_handler<box_volume>(ctx, base); }

// Tapered hull water handler: hull volume (d0 + d1) x k x d3 x d2.
PPC_FUNC_IMPL(__imp__sub_826543F8) { water_handler<tapered_volume>(ctx, base); }

// Water slot of the tapered-hull class: r3 = body, r4 = result, r5 = racer.
PPC_FUNC_IMPL(__imp__sub_82653450) {
  const uint32_t body = guest::r32(ctx.r3);
  ctx.r6 = ctx.r5;
  ctx.r5 = ctx.r4;
  ctx.r4 = body;
  ctx.r3 = guest::load_u32(base, body + kShape);
  sub_826543F8(ctx, base);
}
