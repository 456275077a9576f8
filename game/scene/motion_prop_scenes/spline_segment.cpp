// SplineSegment: the four control points of one segment of a cubic spline,
// set directly or as a window of a closed point list, with the point and the
// tangent of the segment at a parameter t.
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kControlPoints = 16;  // P0..P3, 16 bytes each
constexpr uint32_t kCoefficients = 0x822A7640;

// Tangent constants.
constexpr uint32_t kTangentA = 0x820BD90C;
constexpr uint32_t kTangentB = 0x821CE4A4;
constexpr uint32_t kTangentC = 0x821CB16C;
constexpr uint32_t kTangentD = 0x82200274;

struct Points {
  float p[4][4];
};

Points load_points(const uint8_t* base, uint32_t segment) {
  Points points;
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t e = 0; e < 4; ++e)
      points.p[k][e] = load_f32(base, segment + kControlPoints + 16 * k + 4 * e);
  return points;
}

}  // namespace

// Control points P0..P3 = the four 16-byte vectors at r4 (r3 = the segment).
PPC_FUNC_IMPL(__imp__sub_825D9E20) {
  guest::copy_guest(base, r32(ctx.r3) + kControlPoints, r32(ctx.r4), 64);
}

// Control points from a closed list (r4 = index i, r5 = the 16-byte points,
// r6 = their count n): points i - 1, i, i + 1 and i + 2, each modulo n as a
// signed remainder. An empty list leaves the segment as it was.
PPC_FUNC_IMPL(__imp__sub_825D9E60) {
  const uint32_t segment = r32(ctx.r3);
  const int32_t i = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t points = r32(ctx.r5);
  const int32_t n = static_cast<int32_t>(r32(ctx.r6));
  if (n == 0) return;
  const int32_t picks[4] = {i + n - 1, i, i + 1, i + 2};
  for (uint32_t k = 0; k < 4; ++k) {
    const int32_t index = picks[k] % n;
    guest::copy_guest(base, segment + kControlPoints + 16 * k,
                      points + static_cast<uint32_t>(16 * index), 16);
  }
}

// The point of the segment at t = f1 into the 16 bytes at r4: the four
// control points weighted by cubics of t whose coefficients are the vector at
// 0x822A7640 (Catmull-Rom weights with (-2.5, 1.5, -2, -0.5), from P1 at
// t = 0 to P2 at t = 1).
PPC_FUNC_IMPL(__imp__sub_825D9C00) {
  const uint32_t segment = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const float t = static_cast<float>(ctx.f1);
  float c[4];
  for (uint32_t k = 0; k < 4; ++k) c[k] = load_f32(base, kCoefficients + 4 * k);
  const float t2 = t * t;
  const float t3 = t * t2;
  const float w[4] = {
      guest::fma(c[3], t, guest::fma(c[3], t3, t2)),
      1.0f + guest::fma(c[1], t3, c[0] * t2),
      guest::fma(-c[3], t, guest::fma(-c[1], t3, -c[2] * t2)),
      guest::fma(-c[3], t3, c[3] * t2),
  };
  const Points p = load_points(base, segment);
  for (uint32_t e = 0; e < 4; ++e) {
    float r = p.p[0][e] * w[0];
    for (uint32_t k = 1; k < 4; ++k) r = guest::fma(p.p[k][e], w[k], r);
    store_f32(base, out + 4 * e, r);
  }
}

// The tangent of the segment at t = f1 into the 16 bytes at r4: m1 + k1 t +
// k2 t^2 from the end slopes m1 = A (P2 - P0) and m2 = A (P3 - P1).
PPC_FUNC_IMPL(__imp__sub_825D9CC0) {
  const uint32_t segment = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const float t = static_cast<float>(ctx.f1);
  const float a = load_f32(base, kTangentA), b = load_f32(base, kTangentB);
  const float c = load_f32(base, kTangentC), d = load_f32(base, kTangentD);
  const Points p = load_points(base, segment);
  for (uint32_t e = 0; e < 4; ++e) {
    const float p0 = p.p[0][e], p1 = p.p[1][e], p2 = p.p[2][e], p3 = p.p[3][e];
    const float m1 = a * (p2 - p0);
    const float m2 = a * (p3 - p1);
    const float k1 = b * (c * p2 + d * p1 - b * m1 - m2);
    const float k2 = c * (m1 + m2 + b * p1 - b * p2);
    store_f32(base, out + 4 * e, m1 + k1 * t + k2 * t * t);
  }
}
