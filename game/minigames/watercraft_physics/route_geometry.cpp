// Geometry shared by the path-following drive; see route_geometry.h.
#include "minigames/watercraft_physics/route_geometry.h"

#include <cmath>

#include "velra_pch.h"

namespace velra::game::watercraft::route_geometry {

namespace {
// Applied after every single operation, so a tiny intermediate becomes zero before it enters the
// next one.
float flush(float v) { return guest::flush_denormal(v); }
}  // namespace

Vec4 add(const Vec4& a, const Vec4& b) {
  return {flush(a[0] + b[0]), flush(a[1] + b[1]), flush(a[2] + b[2]), flush(a[3] + b[3])};
}
Vec4 sub(const Vec4& a, const Vec4& b) {
  return {flush(a[0] - b[0]), flush(a[1] - b[1]), flush(a[2] - b[2]), flush(a[3] - b[3])};
}
Vec4 mul(const Vec4& a, const Vec4& b) {
  return {flush(a[0] * b[0]), flush(a[1] * b[1]), flush(a[2] * b[2]), flush(a[3] * b[3])};
}
Vec4 scale(const Vec4& v, float s) { return mul(v, {s, s, s, s}); }

// The fourth lane is ignored. For (3, 0, 4), s is 25, e is 0.2, the Newton step keeps 0.2, and s *
// r gives 5.
float length3(const Vec4& v) {
  const float s = flush(flush(flush(v[0] * v[0]) + flush(v[1] * v[1])) + flush(v[2] * v[2]));
  // Without this exit, e would be infinite and 0 * infinity would turn the result into NaN.
  if (s == 0.0f) return 0.0f;
  const float e = flush(1.0f / std::sqrt(s));
  const float r = flush(e * flush(1.5f - flush(flush(0.5f * s) * flush(e * e))));
  return flush(s * r);
}

// Overwrites the caller's f1 and f2.
float heading_of(PPCContext& ctx, uint8_t* base, const Vec4& v) {
  ctx.f1 = v[0];
  ctx.f2 = v[2];
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A value equal to a bound is returned unchanged.
float wrap_angle(const uint8_t* base, float g) {
  if (g > k(base, kWrapUpper)) return g - k(base, kFullTurn);
  if (g < k(base, kWrapLower)) return g + k(base, kFullTurn);
  return g;
}

// With five points in the window, k must be 0 or 1.
Vec4 spline_point(const uint8_t* base, uint32_t window, float t, uint32_t k) {
  const Vec4 c = engine::load_vec4(base, kSplineRows);
  const float t2 = t * t;
  const float t3 = t * t2;
  const float w[4] = {
      (c[3] * t + t2) + c[3] * t3,
      (1.0f + c[0] * t2) + c[1] * t3,
      (-c[3] * t + -c[2] * t2) + -c[1] * t3,
      c[3] * t2 - c[3] * t3,
  };
  const auto term = [&](uint32_t j) {
    return scale(engine::load_vec4(base, window + 16 * (k + j)), w[j]);
  };
  // Summed from slot k upward; regrouping could change the rounding.
  return add(term(3), add(term(2), add(term(1), term(0))));
}

// For s = 10 and drag = 0.01 the result is about 9.
float quadratic_drag(float s, float drag) { return guest::fma(-(s * s), drag, s); }

}  // namespace velra::game::watercraft::route_geometry
