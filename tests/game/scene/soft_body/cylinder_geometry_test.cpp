// The cylinder geometry of the soft-body collision in the unit cylinder
// (K0 = 1, K1 = 0, K2 = -1): the segment and triangle tests, the circle
// tangents, the line-plane intersection and the line of two planes.
#include <bit>
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using Point = std::array<float, 4>;

// The addresses leave gaps between the records: the two 64-byte matrices end at offset 0x80, and
// the three 128-byte points fill 0x200 to 0x380. Writing one record therefore does not disturb
// another.
constexpr uint32_t kFrame = 0x83E00000;     // CylinderFrame
constexpr uint32_t kPoints = 0x83E00200;    // three DeformPoints
constexpr uint32_t kTriangle = 0x83E00400;  // DeformTriangle
constexpr uint32_t kSlots = 0x83E00500;

// Puts the three constants and an identity frame into guest memory before each test, then calls
// the guest routines directly. Arguments go in through the registers of ctx and results come back
// through r3, v1 or memory slots. With K0 = 1 and K2 = -1 the cylinder has radius 1 around the y
// axis and its slab runs from y = -1 to y = 1.
class SoftBodyCylinderGeometryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);   // K0
    put_f32(0x823E9434, 0.0f);   // K1
    put_f32(0x8228B9B0, -1.0f);  // K2
    put_frame(0.0f);
  }

  // localFromOuter: the identity with x shifted by -shift.
  void put_frame(float shift) {
    // Both matrices are rewritten in full, so a shift left by an earlier call does not survive.
    for (uint32_t r = 0; r < 4; ++r) {
      for (uint32_t c = 0; c < 4; ++c) {
        put_f32(kFrame + 64 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
        put_f32(kFrame + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
      }
    }
    // Offset 48 is the x lane of the fourth row, the translation row, so it acts on points with w
    // = 1. Only the matrix at offset 64 gets the shift; the one at offset 0 stays the identity.
    put_f32(kFrame + 64 + 48, -shift);
  }

  void put_vec(uint32_t a, const Point& p) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, p[i]);
  }
  Point vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void set_v(int n, const Point& p) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[n], i, p[i]);
  }
  Point get_v(int n) const {
    Point p;
    for (int i = 0; i < 4; ++i) p[i] = guest::v128_element(ctx.v[n], i);
    return p;
  }

  // Runs the segment test on p and q, given in outer coordinates in v1 and v2, and returns the low
  // word of r3: 1 for a hit, 0 for a miss.
  uint32_t segment(const Point& p, const Point& q) {
    ctx.r3 = kFrame;
    set_v(1, p);
    set_v(2, q);
    sub_8249B430(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }

  // The routine reaches the corners through three pointers at offset 36 of the triangle record, so
  // the positions go into separate point records 128 bytes apart, each at the start of its record.
  uint32_t triangle(const Point& a, const Point& b, const Point& c) {
    const Point corners[3] = {a, b, c};
    for (uint32_t i = 0; i < 3; ++i) {
      put_vec(kPoints + 128 * i, corners[i]);
      put_u32(kTriangle + 36 + 4 * i, kPoints + 128 * i);
    }
    ctx.r3 = kFrame;
    ctx.r4 = kTriangle;
    sub_8249A618(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(SoftBodyCylinderGeometryTest, SegmentTestClipsToTheSlabBeforeTheDisc) {
  struct Case {
    const char* what;
    Point p, q;
    uint32_t expected;
  };
  // The radius is exclusive: z = 1 misses and z = 0.9 hits. Clipping comes first: the segment from
  // (-0.5, 5) to (5, -0.5) crosses x = 0 at y = 4.5, but enters the slab at y = 1 only with x =
  // 3.5, so it misses.
  const Case cases[] = {
      {"both ends above the slab, over the disc", {0, 2, 0, 1}, {0.1f, 3, 0, 1}, 0},
      {"both ends below the slab", {0, -2, 0, 1}, {0, -5, 0.2f, 1}, 0},
      {"level above the slab across the disc", {-2, 1.5f, 0, 1}, {2, 1.5f, 0, 1}, 0},
      {"vertical through the disc: the end test", {0.5f, 3, 0, 1}, {0.5f, -3, 0, 1}, 1},
      {"across the centre inside the slab", {-2, 0, 0, 1}, {2, 0, 0, 1}, 1},
      {"passing at exactly the radius", {-2, 0, 1, 1}, {2, 0, 1, 1}, 0},
      {"passing just inside the radius", {-2, 0, 0.9f, 1}, {2, 0, 0.9f, 1}, 1},
      {"over the disc only outside the slab", {-0.5f, 5, 0, 1}, {5, -0.5f, 0, 1}, 0},
      {"one end on the top plane, inside", {0.5f, 1, 0, 1}, {3, 0, 0, 1}, 1},
      // h = 0 is not below K1: a segment lying in a cap plane is not clipped.
      {"in the top plane, from inside the disc out", {0.5f, 1, 0, 1}, {3, 1, 0, 1}, 1},
      {"in the bottom plane, from inside the disc out", {0.5f, -1, 0, 1}, {3, -1, 0, 1}, 1},
      {"closest point beyond the segment's end", {2, 0, 0, 1}, {4, 0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segment(c.p, c.q), c.expected) << c.what;
  }
  put_frame(10.0f);  // the frame carries x = 10 onto the axis
  // The shift turns x = 8 to 12 into -2 to 2, which crosses the disc, while x = -2 to 2 becomes
  // -12 to -8 and misses.
  EXPECT_EQ(segment({8, 0, 0, 1}, {12, 0, 0, 1}), 1u);
  EXPECT_EQ(segment({-2, 0, 0, 1}, {2, 0, 0, 1}), 0u);
}

TEST_F(SoftBodyCylinderGeometryTest, TriangleTestCases) {
  struct Case {
    const char* what;
    Point a, b, c;
    uint32_t expected;
  };
  // The slab bounds are inclusive here: a corner at y = 1 on the axis hits, one at 1.001 does not.
  // In the covering case the nearest edge passes about 2.23 from the axis, so testing edges alone
  // would miss it. In the case above the slab, the left edge is already at x = 1.5 when it comes
  // down to y = 1, outside the disc.
  const Case cases[] = {
      {"all corners beyond +K0 in x, inside the slab",
       {1.5f, 0, 0, 1},
       {2, 0.5f, 0, 1},
       {3, -0.5f, 1, 1},
       0},
      {"all corners beyond -K0 in z", {0, 0, -1.5f, 1}, {1, 0, -2, 1}, {-1, 0.5f, -3, 1}, 0},
      {"covering the axis, edges beyond the disc: the axis test",
       {-4, 0, -4, 1},
       {4, 0, -4, 1},
       {0, 0, 6, 1},
       1},
      {"the same triangle beside the axis", {6, 0, -4, 1}, {14, 0, -4, 1}, {10, 0, 6, 1}, 0},
      {"one corner inside the disc", {0.5f, 0, 0, 1}, {5, 0, 0, 1}, {5, 0, 5, 1}, 1},
      {"corner exactly at y = K0 on the axis", {0, 1, 0, 1}, {5, 3, 5, 1}, {5, 3, -5, 1}, 1},
      {"that corner just above K0", {0, 1.001f, 0, 1}, {5, 3, 5, 1}, {5, 3, -5, 1}, 0},
      {"corner exactly at y = K2 on the axis", {0, -1, 0, 1}, {5, -3, 5, 1}, {5, -3, -5, 1}, 1},
      {"that corner just below K2", {0, -1.001f, 0, 1}, {5, -3, 5, 1}, {5, -3, -5, 1}, 0},
      {"over the axis only above the slab", {0, 4, 0, 1}, {4, -4, 0, 1}, {6, -4, 0, 1}, 0},
      {"crossing both planes and the disc", {0, 4, 0, 1}, {-0.5f, -4, 0, 1}, {6, -4, 0, 1}, 1},
      {"degenerate piece whose edge crosses the disc",
       {-3, 0, 0, 1},
       {-3, 0, 0, 1},
       {3, 0, 0, 1},
       1},
      {"degenerate piece beside the disc", {-3, 0, 2, 1}, {-3, 0, 2, 1}, {3, 0, 2, 1}, 0},
      {"degenerate piece through the axis: its edge decides",
       {-3, 0, -3, 1},
       {-3, 0, -3, 1},
       {3, 0, 3, 1},
       1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(triangle(c.a, c.b, c.c), c.expected) << c.what;
  }
}

TEST_F(SoftBodyCylinderGeometryTest, TriangleTestWorksInTheCylindersFrame) {
  put_frame(10.0f);
  // These are the covering triangle and its neighbour from the previous test with their results
  // exchanged: minus 10 in x, the first spans -4 to 4 around the axis and the second -14 to -6.
  EXPECT_EQ(triangle({6, 0, -4, 1}, {14, 0, -4, 1}, {10, 0, 6, 1}), 1u);
  EXPECT_EQ(triangle({-4, 0, -4, 1}, {4, 0, -4, 1}, {0, 0, 6, 1}), 0u);
}

TEST_F(SoftBodyCylinderGeometryTest, TangentPointsTouchTheUnitCircle) {
  struct Case {
    float px, py;
  };
  // The last case lies on the circle itself, where the routine must still report success and the
  // two tangent points coincide.
  const Case cases[] = {{2, 0}, {0, 2}, {1.5f, 1.5f}, {3, -1}, {-0.5f, 4}, {1, 0}};
  for (const Case& c : cases) {
    // The fill value lies outside the unit circle, so a slot the routine failed to write would
    // break the checks below.
    for (uint32_t i = 0; i < 4; ++i) put_f32(kSlots + 4 * i, -9.0f);
    ctx.f1 = c.px;
    ctx.f2 = c.py;
    ctx.r5 = kSlots;
    ctx.r6 = kSlots + 4;
    ctx.r7 = kSlots + 8;
    ctx.r8 = kSlots + 12;
    sub_8249A1E8(ctx, base);
    ASSERT_EQ(ctx.r3, 1u) << c.px << ", " << c.py;
    for (uint32_t t = 0; t < 2; ++t) {
      const float x = f32(kSlots + 8 * t), y = f32(kSlots + 8 * t + 4);
      EXPECT_NEAR(x * x + y * y, 1.0f, 1e-5f) << c.px << ", " << c.py;
      // A tangent point t is perpendicular to p - t, so t . p = t . t = 1. Together with the
      // radius check this fixes t as a true point of tangency.
      EXPECT_NEAR(x * c.px + y * c.py, 1.0f, 1e-5f) << c.px << ", " << c.py;
    }
  }
  // From (2, 0) through the exchanged path: the px-axis coordinate first.
  ctx.f1 = 2.0;
  ctx.f2 = 0.0;
  sub_8249A1E8(ctx, base);
  // From (2, 0), t . p = 1 gives x = 1/2 and so y = +-sqrt(3)/2. The order matters too: the point
  // with positive y comes first. The slot addresses in r5 to r8 are still those set in the loop.
  EXPECT_FLOAT_EQ(f32(kSlots), 0.5f);
  EXPECT_FLOAT_EQ(f32(kSlots + 4), std::sqrt(3.0f) / 2);
  EXPECT_FLOAT_EQ(f32(kSlots + 8), 0.5f);
  EXPECT_FLOAT_EQ(f32(kSlots + 12), -std::sqrt(3.0f) / 2);
  // On the circle both points are the point itself.
  ctx.f1 = 0.0;
  ctx.f2 = 1.0;
  sub_8249A1E8(ctx, base);
  EXPECT_EQ(vec(kSlots), (Point{0, 1, 0, 1}));
}

TEST_F(SoftBodyCylinderGeometryTest, TangentPointsOfAPointInsideWriteNothing) {
  for (uint32_t i = 0; i < 4; ++i) put_f32(kSlots + 4 * i, -9.0f);
  ctx.f1 = 0.5;
  ctx.f2 = -0.5;
  ctx.r5 = kSlots;
  ctx.r6 = kSlots + 4;
  ctx.r7 = kSlots + 8;
  ctx.r8 = kSlots + 12;
  sub_8249A1E8(ctx, base);
  // The squared distance is 0.25 + 0.25 = 0.5, below 1, so no tangent exists. Callers must look at
  // r3 first, since the slots keep their old contents.
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(vec(kSlots), (Point{-9, -9, -9, -9}));
}

TEST_F(SoftBodyCylinderGeometryTest, LinePlaneIntersection) {
  struct Case {
    const char* what;
    Point n, p0, d, o, expected;
  };
  // The expected points follow o + t d with t = n . (p0 - o) / (n . d). For x = 4 that is t = (8 -
  // 2) / 2 = 3, so x = 1 + 3 = 4 and the length of n cancels out. When n . d is 0 the origin comes
  // back unchanged.
  const Case cases[] = {
      {"diagonal line meets y = 2",
       {0, 1, 0, 0},
       {0, 2, 0, 0},
       {1, 1, 0, 0},
       {0, 0, 0, 1},
       {2, 2, 0, 1}},
      {"tilted plane x + y = 2",
       {1, 1, 0, 0},
       {1, 1, 0, 0},
       {1, 0, 0, 0},
       {0, 0, -3, 1},
       {2, 0, -3, 1}},
      {"line along the x axis meets x = 4",
       {2, 0, 0, 0},
       {4, 7, 7, 0},
       {1, 0, 0, 0},
       {1, 5, 6, 1},
       {4, 5, 6, 1}},
      {"parallel line keeps its origin",
       {0, 1, 0, 0},
       {0, 2, 0, 0},
       {1, 0, 0, 0},
       {3, 4, 5, 1},
       {3, 4, 5, 1}},
      {"zero normal keeps the origin",
       {0, 0, 0, 0},
       {0, 2, 0, 0},
       {1, 1, 1, 0},
       {3, 4, 5, 1},
       {3, 4, 5, 1}},
  };
  for (const Case& c : cases) {
    // The result replaces the normal in v1, so the registers have to be loaded again for each
    // case.
    set_v(1, c.n);
    set_v(2, c.p0);
    set_v(3, c.d);
    set_v(4, c.o);
    sub_8249A2A8(ctx, base);
    EXPECT_EQ(get_v(1), c.expected) << c.what;
  }
}

class SoftBodyPlaneLineTest : public SoftBodyCylinderGeometryTest {
 protected:
  // Each plane is given by a normal and a point on it: a and p, then b and q. The line's direction
  // goes to the slot in r3 and a point on it to the slot in r4; the result is a float's bit
  // pattern in r3, hence the bit_cast in the tests.
  uint32_t plane_line(const Point& a, const Point& p, const Point& b, const Point& q,
                      uint32_t offset = 0) {
    // Twelve floats cover the two 16-byte slots and 16 bytes beyond them, which shows writes past
    // the end.
    for (uint32_t i = 0; i < 12; ++i) put_f32(kSlots + 4 * i, -9.0f);
    ctx.r3 = kSlots + offset;
    ctx.r4 = kSlots + 16 + offset;
    set_v(1, a);
    set_v(2, p);
    set_v(3, b);
    set_v(4, q);
    const uint64_t sp = ctx.r1;
    sub_8249A310(ctx, base);
    // The guest stack pointer must be back at its old value on return.
    EXPECT_EQ(ctx.r1, sp);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(SoftBodyPlaneLineTest, PerpendicularPlanesThroughTheOrigin) {
  EXPECT_EQ(plane_line({1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 1}),
            std::bit_cast<uint32_t>(1.0f));
  const Point l = vec(kSlots), p = vec(kSlots + 16);
  EXPECT_EQ(l[0], 0.0f);
  EXPECT_EQ(l[1], 0.0f);
  EXPECT_EQ(l[2], 1.0f);
  EXPECT_TRUE(std::signbit(l[3]));  // w = -(0 - 0)
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], 0.0f, 1e-6f);
}

TEST_F(SoftBodyPlaneLineTest, OffsetPlanesWithANormalThatIsNotUnit) {
  // x = 2 and, normalised on the right side only, 2y = 3.
  EXPECT_EQ(plane_line({1, 0, 0, 0}, {2, 5, 5, 1}, {0, 2, 0, 0}, {7, 3, 1, 1}),
            std::bit_cast<uint32_t>(4.0f));
  const Point p = vec(kSlots + 16);
  EXPECT_NEAR(p[0], 2.0f, 1e-6f);
  EXPECT_NEAR(p[1], 1.5f, 1e-6f);
  EXPECT_NEAR(p[2], 0.0f, 1e-6f);
}

TEST_F(SoftBodyPlaneLineTest, ParallelOrZeroNormalsGiveZero) {
  EXPECT_EQ(plane_line({0, 1, 0, 0}, {0, 0, 0, 1}, {0, 2, 0, 0}, {0, 3, 0, 1}), 0u);
  // The direction slot is written even when the result is 0. Equality treats -0 and 0 alike, so
  // the sign of w is not tested here, unlike in the perpendicular case.
  EXPECT_EQ(vec(kSlots), (Point{0, 0, 0, -0.0f}));
  EXPECT_EQ(plane_line({0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 3, 0, 1}), 0u);
}

TEST_F(SoftBodyPlaneLineTest, SlotsAreTakenDownToSixteenBytes) {
  EXPECT_EQ(plane_line({1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 1}, 4),
            std::bit_cast<uint32_t>(1.0f));
  // With offset 4 the addresses are kSlots + 4 and kSlots + 20, rounded down to kSlots and kSlots
  // + 16. The direction's z = 1 therefore lands at +8; without rounding it would be at +12, and
  // the point would run on to +36, over the guard value at +32.
  EXPECT_EQ(f32(kSlots + 8), 1.0f);
  EXPECT_EQ(f32(kSlots + 32), -9.0f);  // nothing past the point slot
}

}  // namespace
}  // namespace velra::test
