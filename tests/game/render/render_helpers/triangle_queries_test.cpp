// Closest point on a triangle and segment-through-triangle queries.
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kEpsilon = 0x823EB93C;
constexpr uint32_t kV = 0x40030000, kW = 0x40030004, kT = 0x40030008;
constexpr float kUnset = 99.0f;

class TriangleQueriesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kZero, 0.0f);
    put_f32(kOne, 1.0f);
    put_f32(kEpsilon, 1e-6f);
    for (uint32_t a : {kV, kW, kT}) put_f32(a, kUnset);
  }
  void set_v(int n, const Vec& v) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[n], i, v[i]);
  }
  Vec get_v(int n) const {
    Vec v;
    for (int i = 0; i < 4; ++i) v[i] = guest::v128_element(ctx.v[n], i);
    return v;
  }
  Vec closest(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
    set_v(1, p), set_v(2, a), set_v(3, b), set_v(4, c);
    sub_8274A018(ctx, base);
    return get_v(1);
  }
  uint32_t cast(const Vec& p, const Vec& q, const Vec& a, const Vec& b, const Vec& c) {
    set_v(1, p), set_v(2, q), set_v(3, a), set_v(4, b), set_v(5, c);
    ctx.r3 = kV, ctx.r4 = kW, ctx.r5 = kT;
    sub_8274A208(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

// A right triangle in the z = 0 plane with distinct w lanes, so that vertex
// results (w kept) and edge or face results (w interpolated) can be told apart.
const Vec kA{0, 0, 0, 1}, kB{1, 0, 0, 3}, kC{0, 1, 0, 5};

struct ClosestCase {
  const char* name;
  Vec p, a, b, c, expected;
};

TEST_F(TriangleQueriesTest, ClosestPointByRegion) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const ClosestCase cases[] = {
      {"vertex A", {-1, -1, 0, 0}, kA, kB, kC, kA},
      {"vertex B", {2, -0.5f, 0, 0}, kA, kB, kC, kB},
      {"edge AB", {0.5f, -1, 0, 0}, kA, kB, kC, {0.5f, 0, 0, 2}},
      {"vertex C", {-0.5f, 2, 0, 0}, kA, kB, kC, kC},
      {"edge AC", {-1, 0.5f, 0, 0}, kA, kB, kC, {0, 0.5f, 0, 3}},
      {"edge BC", {1, 1, 0, 0}, kA, kB, kC, {0.5f, 0.5f, 0, 4}},
      {"face", {0.25f, 0.25f, 3, 0}, kA, kB, kC, {0.25f, 0.25f, 0, 2.5f}},
      // d4 == d3 with d3 >= 0: still vertex B; d5 == d6 with d6 >= 0: vertex C.
      {"tie at B", {2, 1, 0, 0}, kA, kB, kC, kB},
      {"tie at C", {1, 2, 0, 0}, kA, kB, kC, kC},
      // Degenerate triangles: one point, and three points on a line.
      {"single point", {3, 4, 5, 0}, {1, 1, 1, 7}, {1, 1, 1, 8}, {1, 1, 1, 9}, {1, 1, 1, 7}},
      {"collinear", {0.5f, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 3}, {2, 0, 0, 5}, {0.5f, 0, 0, 2}},
      // A NaN never excludes a region: the first one, vertex A, is taken.
      {"NaN point", {nan, 0, 0, 0}, kA, kB, kC, kA},
  };
  for (const ClosestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec got = closest(c.p, c.a, c.b, c.c);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "lane " << i;
  }
}

TEST_F(TriangleQueriesTest, ClosestPointReadsBoundsFromImage) {
  // With Z raised to 1 the point (0.5, -1) lies in vertex A's region
  // (d1 = 0.5 is no longer above the bound).
  put_f32(kZero, 1.0f);
  const Vec got = closest({0.5f, -1, 0, 0}, kA, kB, kC);
  EXPECT_EQ(got, kA);
  // The face result scales by O: with O = 2 the face weights double.
  put_f32(kZero, 0.0f);
  put_f32(kOne, 2.0f);
  const Vec face = closest({0.25f, 0.25f, 3, 0}, kA, kB, kC);
  EXPECT_FLOAT_EQ(face[0], 0.5f);
  EXPECT_FLOAT_EQ(face[1], 0.5f);
}

TEST_F(TriangleQueriesTest, SegmentHitGivesPlaceAndWeights) {
  ASSERT_EQ(cast({0.1f, 0.3f, 1, 0}, {0.1f, 0.3f, -1, 0}, kA, kB, kC), 1u);
  EXPECT_FLOAT_EQ(f32(kT), 0.5f);
  EXPECT_FLOAT_EQ(f32(kV), 0.1f);  // weight of B
  EXPECT_FLOAT_EQ(f32(kW), 0.3f);  // weight of C

  // The other winding hits as well, with v and w exchanged.
  ASSERT_EQ(cast({0.1f, 0.3f, 1, 0}, {0.1f, 0.3f, -1, 0}, kA, kC, kB), 1u);
  EXPECT_FLOAT_EQ(f32(kT), 0.5f);
  EXPECT_FLOAT_EQ(f32(kV), 0.3f);
  EXPECT_FLOAT_EQ(f32(kW), 0.1f);
}

TEST_F(TriangleQueriesTest, SegmentValuesOnTheirBoundsAreAccepted) {
  struct Case {
    const char* name;
    Vec p, q;
    float t, v, w;
  } cases[] = {
      {"t = 0", {0.1f, 0.3f, 0, 0}, {0.1f, 0.3f, -1, 0}, 0, 0.1f, 0.3f},
      {"t = 1", {0.1f, 0.3f, 1, 0}, {0.1f, 0.3f, 0, 0}, 1, 0.1f, 0.3f},
      {"v = 0", {0, 0.5f, 1, 0}, {0, 0.5f, -1, 0}, 0.5f, 0, 0.5f},
      {"w = 0", {0.5f, 0, 1, 0}, {0.5f, 0, -1, 0}, 0.5f, 0.5f, 0},
      {"v + w = 1", {0.5f, 0.5f, 1, 0}, {0.5f, 0.5f, -1, 0}, 0.5f, 0.5f, 0.5f},
      {"vertex B", {1, 0, 1, 0}, {1, 0, -1, 0}, 0.5f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cast(c.p, c.q, kA, kB, kC), 1u);
    EXPECT_FLOAT_EQ(f32(kT), c.t);
    EXPECT_FLOAT_EQ(f32(kV), c.v);
    EXPECT_FLOAT_EQ(std::fabs(f32(kW)), c.w);
  }
}

TEST_F(TriangleQueriesTest, SegmentMissesKeepTheFloatsOfPassedSteps) {
  struct Case {
    const char* name;
    Vec p, q;
    bool t_written, v_written, w_written;
  } cases[] = {
      // Segment ends before the plane: only t is written.
      {"t above 1", {0.1f, 0.3f, 2, 0}, {0.1f, 0.3f, 1, 0}, true, false, false},
      {"t below 0", {0.1f, 0.3f, -1, 0}, {0.1f, 0.3f, -2, 0}, true, false, false},
      // Crosses the plane left of the triangle: t and v are written.
      {"v below 0", {-0.5f, 0.3f, 1, 0}, {-0.5f, 0.3f, -1, 0}, true, true, false},
      // Below the triangle: w fails after all three are written.
      {"w below 0", {0.3f, -0.5f, 1, 0}, {0.3f, -0.5f, -1, 0}, true, true, true},
      // Beyond edge BC: v and w pass alone, their sum does not.
      {"v + w above 1", {0.6f, 0.6f, 1, 0}, {0.6f, 0.6f, -1, 0}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t a : {kV, kW, kT}) put_f32(a, kUnset);
    EXPECT_EQ(cast(c.p, c.q, kA, kB, kC), 0u);
    EXPECT_EQ(f32(kT) != kUnset, c.t_written);
    EXPECT_EQ(f32(kV) != kUnset, c.v_written);
    EXPECT_EQ(f32(kW) != kUnset, c.w_written);
  }
}

TEST_F(TriangleQueriesTest, ParallelOrDegenerateSegmentsWriteNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vec p, q, a, b, c;
  } cases[] = {
      {"in the plane", {0.1f, 0.3f, 0, 0}, {0.3f, 0.1f, 0, 0}, kA, kB, kC},
      {"zero length", {0.1f, 0.3f, 1, 0}, {0.1f, 0.3f, 1, 0}, kA, kB, kC},
      {"collinear triangle",
       {0.5f, 0, 1, 0},
       {0.5f, 0, -1, 0},
       {0, 0, 0, 0},
       {1, 0, 0, 0},
       {2, 0, 0, 0}},
      {"point triangle", {0, 0, 1, 0}, {0, 0, -1, 0}, kA, kA, kA},
      {"NaN", {nan, 0.3f, 1, 0}, {0.1f, 0.3f, -1, 0}, kA, kB, kC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cast(c.p, c.q, c.a, c.b, c.c), 0u);
    for (uint32_t a : {kV, kW, kT}) EXPECT_EQ(f32(a), kUnset);
  }
}

TEST_F(TriangleQueriesTest, DeterminantEqualToEpsilonIsRejected) {
  // P - Q = (0, 0, 2) against the unit normal: d = 2.
  put_f32(kEpsilon, 2.0f);
  EXPECT_EQ(cast({0.1f, 0.3f, 1, 0}, {0.1f, 0.3f, -1, 0}, kA, kB, kC), 0u);
  EXPECT_EQ(f32(kT), kUnset);
  put_f32(kEpsilon, 1.99f);
  EXPECT_EQ(cast({0.1f, 0.3f, 1, 0}, {0.1f, 0.3f, -1, 0}, kA, kB, kC), 1u);
}

}  // namespace
}  // namespace velra::test
