// The water slide's world-to-course projection on 1,000 world positions over
// a curved course of 5 rows by 40 stations, each a little above or below the
// surface and solved from a guess a fraction of a row and a station away.
// The host reference runs the same coarse search (every row, the columns
// within five of the guess's lateral value) and the same Newton steps with
// their shortened retry on the same grid held as host-order floats: the
// cubic middle segments and quadratic end segments, the derivative bases of
// the three segment kinds, the step matrix of the two tangents and the
// normal over the constant last row, inverted by the textbook adjugate.
//
// The pair is slide_projection/{ours,host}. The pair skips with an error
// when the two sides' course coordinates differ by more than the solve's
// tolerance allows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "guest_world.h"
#include "host_inverse.h"
#include "minigames/water_slide/course_fixture.h"

namespace velra::bench {
namespace {

namespace course = velra::test::slide_course;
using V = std::array<float, 4>;
using M = std::array<V, 4>;

// Each end segment takes three points and each middle one four, all of which fit within 5 rows.
constexpr int32_t kRows = 5, kColumns = 40;
constexpr uint32_t kPositions = 1000;
// Serves both as the residual at which the solve stops, on both sides, and as the unit of the
// comparison limit.
constexpr float kTolerance = 1.0f / 1024;

// Rows lie about 2 units apart in x and stations about 3 apart in z; row 1, station 0 gives {2,
// 0.25, 0.2, 0}. The fourth lane stays 0.
V grid_point(int32_t r, int32_t k) {
  const float x = static_cast<float>(r), s = static_cast<float>(k);
  return {2.0f * x + 0.1f * std::sin(0.3f * s), 0.25f * x * x - 0.02f * s * s + 0.1f * x * s,
          3.0f * s + 0.2f * x, 0.0f};
}

// ---- Host reference ----

struct Host {
  V points[kRows][kColumns];
  // Loaded from guest memory by host_course, so both sides blend with the same numbers. The
  // derivative bases are ordered first end, middle, last end.
  M first_end, last_end, derivative[3];
  float c[4];
  V last_row;

  // Indices past the border repeat the border point: fetch(-1, 45) gives points[0][39].
  V fetch(int32_t r, int32_t k) const {
    r = std::min(std::max(r, 0), kRows - 1);
    k = std::min(std::max(k, 0), kColumns - 1);
    return points[r][k];
  }
  static V madd(V acc, const V& p, float w) {
    for (int l = 0; l < 4; ++l) acc[l] = acc[l] + p[l] * w;
    return acc;
  }
  static V scaled(const V& p, float w) { return {p[0] * w, p[1] * w, p[2] * w, p[3] * w}; }
  // At t = 0 the weights come to 0, 1, 0, 0 whatever the coefficients are, so the segment starts
  // exactly at p[1].
  V cubic(float t, const V (&p)[4]) const {
    const float t2 = t * t, t3 = t2 * t;
    const float w0 = (c[3] * t3 + t2) + c[3] * t;
    const float w1 = (c[1] * t3 + c[0] * t2) + 1.0f;
    const float w2 = (-(c[1] * t3) - c[2] * t2) - c[3] * t;
    const float w3 = -(c[3] * t3) + c[3] * t2;
    return madd(madd(madd(scaled(p[0], w0), p[1], w1), p[2], w2), p[3], w3);
  }
  // Column i of the basis holds the polynomial of point i: row 0 constant, row 1 linear, row 2
  // squared, the last added only when square is set.
  static V blend(const M& b, float u, const V* p, int n, bool square) {
    float w[4];
    for (int i = 0; i < 4; ++i) {
      w[i] = b[0][i] + b[1][i] * u;
      if (square) w[i] = w[i] + b[2][i] * (u * u);
    }
    V r = scaled(p[0], w[0]);
    for (int i = 1; i < n; ++i) r = madd(r, p[i], w[i]);
    return r;
  }
  // Evaluates one course curve at p, with point(i) giving control point i of 0..last. For last =
  // 39, p = 2.5 blends points 1 to 4 at 0.5, p = 0.5 blends 0 to 2 at 0.5, and p = 38.5 blends 37
  // to 39 at 38.5 - 38 = 0.5. Values outside the range extend the nearest end segment.
  template <typename Point>
  V curve(float p, int32_t last, Point point) const {
    const int32_t i = static_cast<int32_t>(p);
    const float f = p - static_cast<float>(i);
    // A whole p in range returns its control point directly. This also settles p = 1 and p = last
    // - 1, which the strict comparisons below leave out of the middle.
    if (f == 0.0f && p >= 0.0f && p <= static_cast<float>(last)) return point(i);
    const float before_last = static_cast<float>(last - 1);
    if (1.0f < p && p < before_last) {
      const V q[4] = {point(i - 1), point(i), point(i + 1), point(i + 2)};
      return cubic(f, q);
    }
    const bool first = p < 1.0f;
    const int32_t at = first ? 0 : last - 2;
    const V q[3] = {point(at), point(at + 1), point(at + 2)};
    return blend(first ? first_end : last_end, first ? p : p - before_last, q, 3, true);
  }
  V row(int32_t r, float s) const {
    return curve(s, kColumns - 1, [&](int32_t k) { return fetch(r, k); });
  }
  V column(float x, int32_t k) const {
    return curve(x, kRows - 1, [&](int32_t r) { return fetch(r, k); });
  }
  // Nests the curves: each control point of the lateral curve is itself a row curve at s, so up to
  // 16 grid points take part.
  V surface(float x, float s) const {
    return curve(x, kRows - 1, [&](int32_t r) { return row(r, s); });
  }
  // Picks the segment as curve does, but has no shortcut for whole values, so p = 1 belongs to the
  // first segment and p = last - 1 to the last. For last = 4, p = 3.25 uses points 2 to 4 with u =
  // 0.25.
  template <typename Point>
  V derivative_of(float p, int32_t last, Point point) const {
    float u;
    int kind, first, count;
    if (!(1.0f < p)) {
      u = p, kind = 0, first = 0, count = 3;
    } else if (!((u = p - static_cast<float>(last - 1)) < 0.0f)) {
      kind = 2, first = last - 2, count = 3;
    } else {
      const int32_t i = static_cast<int32_t>(p);
      u = p - static_cast<float>(i), kind = 1, first = i - 1, count = 4;
    }
    V q[4] = {};
    for (int k = 0; k < count; ++k) q[k] = point(first + k);
    // Only the middle segments are cubic, so only their derivative has a squared term; the
    // quadratic ends have linear ones.
    return blend(derivative[kind], u, q, count, kind == 1);
  }
  V lateral(float x, float s) const {
    return derivative_of(x, kRows - 1, [&](int32_t r) { return row(r, s); });
  }
  V along(float x, float s) const {
    return derivative_of(s, kColumns - 1, [&](int32_t k) { return column(x, k); });
  }
  static V cross(const V& b, const V& a) {
    return {b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2], b[0] * a[1] - b[1] * a[0],
            b[3] * a[3] - b[3] * a[3]};
  }
  // Not scaled to unit length. With tangents (0, 0, 3) along and (2, 0, 0) across it is (0, 6, 0),
  // so a height of 1 in course coordinates would mean 6 world units there.
  V normal(float x, float s) const { return cross(along(x, s), lateral(x, s)); }
  static V minus(const V& a, const V& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
  }
  static float length(const V& v) { return std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]); }

  static M inverse(const M& m) {
    game::engine::Mat4 a;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) a.m[i][j] = m[i][j];
    const game::engine::Mat4 o = host_inverse(a);
    M out;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) out[i][j] = o.m[i][j];
    return out;
  }

  // A tried course position, the world vector still missing from it, and that vector's length.
  struct Step {
    V p, error;
    float residual;
  };
  // Adds d to b and measures how far the resulting point, the surface at (p[0], p[2]) plus p[1]
  // normals, lies from w.
  Step step(const V& w, const V& d, const V& b) const {
    const V p{d[0] + b[0], d[1] + b[1], d[2] + b[2], d[3] + b[3]};
    const V n = normal(p[0], p[2]);
    const V e = minus(minus(w, surface(p[0], p[2])), scaled(n, p[1]));
    return {p, e, length(e)};
  }

  // Returns lateral value, height and station for w. The guess's height is ignored: the search
  // starts on the surface.
  V project(const V& guess, const V& w) const {
    V g = guess;
    g[1] = 0.0f;
    V e = minus(w, surface(g[0], g[2]));
    float best = length(e);
    if (best == 0.0f) return g;
    const int32_t centre = static_cast<int32_t>(g[0]);
    // A lateral guess of 2.7 truncates to 2 and gives columns 0 to 7.
    const int32_t from = std::max(centre - 5, 0), to = std::min(centre + 5, kColumns - 1);
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t k = from; k <= to; ++k) {
        const V q = minus(w, points[r][k]);
        const float d = length(q);
        // The guess stays the starting point unless a grid point is strictly nearer; among equals
        // the first one found wins.
        if (d < best) {
          best = d;
          g[0] = static_cast<float>(r);
          g[2] = static_cast<float>(k);
          e = q;
        }
      }
    }
    // b is the best position so far and c the last one tried. Tangents and error are taken at c
    // while steps are added to b; the two part after a step that did not improve.
    V b = g, c = g;
    best = length(e);
    for (int n = 0; n < 100 && best > kTolerance; ++n) {
      const V a = lateral(c[0], c[2]), t = along(c[0], c[2]);
      // The rows are the lateral tangent, the normal and the along tangent, so multiplying the
      // error by the inverse splits it into changes of lateral value, height and station. The
      // normal's own change with position is left out, one reason several steps may be needed.
      const M m = inverse({a, cross(t, a), t, last_row});
      V d;
      for (int l = 0; l < 4; ++l) d[l] = (m[0][l] * e[0] + m[1][l] * e[1]) + m[2][l] * e[2];
      // A step that is not finite ends the solve with the best position found so far.
      if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2]) ||
          !std::isfinite(d[3]))
        break;
      Step chosen = step(w, d, b);
      if (chosen.residual > best) {
        // Retries once, shortened by the ratio of residuals: a best of 0.5 against 2.0 takes a
        // quarter of the step. It replaces the full step only if it ends nearer.
        const Step shorter = step(w, scaled(d, best * (1.0f / chosen.residual)), b);
        if (shorter.residual < chosen.residual) chosen = shorter;
      }
      c = chosen.p;
      e = chosen.error;
      // Only improving steps move b, so the result is never farther from w than the starting
      // point.
      if (chosen.residual < best) {
        b = c;
        best = chosen.residual;
      }
    }
    return b;
  }
};

M load_m(const uint8_t* base, uint32_t at) {
  M m;
  for (uint32_t i = 0; i < 16; ++i) m[i / 4][i % 4] = guest::load_f32(base, at + 4 * i);
  return m;
}

// Needs put_course to have filled this guest memory first. The grid comes straight from
// grid_point, which put_course also uses.
Host host_course(const uint8_t* base) {
  namespace ws = game::water_slide;
  Host h;
  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t k = 0; k < kColumns; ++k) h.points[r][k] = grid_point(r, k);
  h.first_end = load_m(base, ws::kSlideFirstSegmentBasis);
  h.last_end = load_m(base, ws::kSlideLastSegmentBasis);
  h.derivative[0] = load_m(base, ws::kSlideBlendBasisA);
  h.derivative[1] = load_m(base, ws::kSlideFourPointBasis);
  h.derivative[2] = load_m(base, ws::kSlideBlendBasisB);
  for (uint32_t i = 0; i < 4; ++i)
    h.c[i] = guest::load_f32(base, ws::kSlideCubicCoefficients + 4 * i);
  h.last_row = load_m(base, ws::kSlideMatrixLastRow)[0];
  return h;
}

struct Query {
  V guess, world;
};

std::vector<Query> queries(const Host& h) {
  // The fixed seed gives both benchmarks the same positions.
  std::mt19937 random(38);
  // With the jitter, lateral guesses run from about -0.1 to 4.1, so end segments and values just
  // off the grid are covered too.
  std::uniform_real_distribution<float> x(0.3f, 3.7f), s(1.0f, 37.5f), y(-0.25f, 0.5f),
      jitter(-0.4f, 0.4f);
  std::vector<Query> out(kPositions);
  for (Query& q : out) {
    const float qx = x(random), qs = s(random), qy = y(random);
    const V p = h.surface(qx, qs), n = h.normal(qx, qs);
    // Dividing by the normal's length makes qy a world distance; the solved height is therefore qy
    // over that length.
    float scale = 1.0f / Host::length(n);
    q.world = {p[0] + qy * scale * n[0], p[1] + qy * scale * n[1], p[2] + qy * scale * n[2], 0};
    q.guess = {qx + jitter(random), 0.0f, qs + jitter(random), 0.0f};
  }
  return out;
}

void put_course(GuestWorld& world) {
  course::put_course_constants(world.base, kTolerance);
  course::put_course_grid(world.base, kRows, kColumns, [](int32_t r, int32_t k) {
    const V p = grid_point(r, k);
    return game::engine::Vec4{p[0], p[1], p[2], p[3]};
  });
}

V ours(GuestWorld& world, const Query& q) {
  const game::engine::Vec4 r = game::water_slide::course_project(
      world.ctx, world.base, {q.guess[0], q.guess[1], q.guess[2], q.guess[3]},
      {q.world[0], q.world[1], q.world[2], q.world[3]});
  return {r[0], r[1], r[2], r[3]};
}

void SlideProjection_Ours(benchmark::State& state) {
  GuestWorld world;
  put_course(world);
  const Host h = host_course(world.base);
  const std::vector<Query> in = queries(h);
  for (const Query& q : in) {
    const V a = ours(world, q), b = h.project(q.guess, q.world);
    for (int l = 0; l < 3; ++l) {
      // Allows 8 / 1024, about 0.0078, per coordinate. Written as a negated <= so that a NaN fails
      // as well.
      if (!(std::fabs(a[l] - b[l]) <= 8 * kTolerance)) {
        state.SkipWithError("the course coordinates differ from the host reference");
        return;
      }
    }
  }
  for (auto _ : state) {
    // One iteration solves all 1,000 positions, so the reported time is for the whole set.
    for (const Query& q : in) benchmark::DoNotOptimize(ours(world, q));
    benchmark::ClobberMemory();
  }
}

void SlideProjection_Host(benchmark::State& state) {
  // The guest world only supplies the bases and coefficients here; the timed loop does not touch
  // it.
  GuestWorld world;
  put_course(world);
  const Host h = host_course(world.base);
  const std::vector<Query> in = queries(h);
  for (auto _ : state) {
    for (const Query& q : in) benchmark::DoNotOptimize(h.project(q.guess, q.world));
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::SlideProjection_Ours)->Name("slide_projection/ours");
BENCHMARK(velra::bench::SlideProjection_Host)->Name("slide_projection/host");
