// Collider shapes of chain segments: each shape moves both ends of a segment
// whose closest point lies inside it by the push onto the surface, damps a
// push against the reference direction, and leaves degenerate, parallel and
// outside segments alone.
#include <cmath>

#include "chain_records_test.h"

namespace {

using velra::test::V4;

// The two ends sit in adjacent 16-byte vectors and the parameters start 0x100 bytes above kA, so
// the six floats written there never overlap an end.
constexpr uint32_t kA = 0x83E10000, kB = 0x83E10010, kParams = 0x83E10100;
// A push against the reference keeps 1 - 0.25 = 0.75 of its length: 0.5 becomes 0.375, so a point
// at y 0.5 lands at 0.875 instead of 1.
constexpr float kDampingFactor = 0.25f;

// The values index kRoutines in push(), so a new shape has to take the same position in both
// lists.
enum Shape { kSphere, kEllipsoid, kCapsule, kTapered };

class ColliderShapesTest : public velra::test::ChainRecordsTest {
 protected:
  void SetUp() override {
    ChainRecordsTest::SetUp();
    put_f32(0x821CE4A4, kDampingFactor);
  }
  // Lays out one call from scratch: six consecutive floats at kParams, both ends in guest memory
  // and the reference in v1. The routine moves the ends in place, so callers read them back from
  // kA and kB; the returned r3 is 1 for a segment that counted as inside and 0 otherwise. Leaving
  // out the reference passes a zero vector, which damps nothing.
  uint64_t push(Shape shape, std::array<float, 6> params, V4 a, V4 b, V4 reference = {}) {
    static PPCFunc* const kRoutines[] = {sub_8247FD50, sub_8247FF40, sub_8247FA48, sub_824801D0};
    for (uint32_t i = 0; i < 6; ++i) put_f32(kParams + 4 * i, params[i]);
    put_v4(kA, a);
    put_v4(kB, b);
    ctx.r3 = kA;
    ctx.r4 = kB;
    ctx.r5 = kParams;
    for (int l = 0; l < 4; ++l) guest::v128_set_element(ctx.v[1], l, reference[l]);
    kRoutines[shape](ctx, base);
    return ctx.r3;
  }
};

struct SegmentCase {
  const char* name;
  Shape shape;
  // The meaning depends on the shape. Sphere: centre, radius, two fillers. Ellipsoid: centre, then
  // a radius per axis. Capsule: axis selector, the centre's two coordinates across that axis,
  // radius, lower and upper end. Tapered: centre x and y, bottom and top radius, bottom and top z.
  std::array<float, 6> params;
  V4 a, b, reference;
  // Expected r3. It can be 1 with unmoved ends, as when the segment runs through the centre and
  // there is no direction to push in.
  uint64_t inside;
  V4 a_after, b_after;
  bool xyz_only = false;  // the ellipsoid's w lanes (radius K0 there) are not compared
};

TEST_F(ColliderShapesTest, EachShapePushesTheSegmentOntoItsSurface) {
  // An offset of (0.5, 0.5) has length 0.7071, so reaching radius 1 adds 0.5 * 0.2929 / 0.7071 =
  // 0.2071 to each coordinate, giving 0.7071.
  const float s = 0.5f * (1 - std::sqrt(0.5f)) / std::sqrt(0.5f);   // the 0.707 ring at r = 1
  // From the same offset, radius 2 adds 0.9142 to each coordinate, giving 1.4142.
  const float s2 = 0.5f * (2 - std::sqrt(0.5f)) / std::sqrt(0.5f);  // ... at r = 2
  const std::array<float, 6> ball{0, 0, 0, 1, 0, 0};
  // The tapered radius is interpolated over the height: at z 1, halfway from 0 to 2, it is 1.5.
  // Capsule selectors lose their fraction, so 0.9 is still x, and values other than 0 and 1 mean
  // z.
  const SegmentCase cases[] = {
      {"sphere",
       kSphere,
       ball,
       {-2, 0.5f, 0, 0},
       {2, 0.5f, 0, 0},
       {},
       1,
       {-2, 1, 0, 0},
       {2, 1, 0, 0}},
      {"sphere: closest point on an end",
       kSphere,
       ball,
       {0, 0.5f, 0, 0},
       {3, 0.5f, 0, 0},
       {},
       1,
       {0, 1, 0, 0},
       {3, 1, 0, 0}},
      {"sphere: on the surface is outside",
       kSphere,
       ball,
       {-2, 1, 0, 0},
       {2, 1, 0, 0},
       {},
       0,
       {-2, 1, 0, 0},
       {2, 1, 0, 0}},
      {"sphere: through the centre, zero push",
       kSphere,
       ball,
       {-2, 0, 0, 0},
       {2, 0, 0, 0},
       {},
       1,
       {-2, 0, 0, 0},
       {2, 0, 0, 0}},
      {"sphere: coinciding ends",
       kSphere,
       ball,
       {0, 0.5f, 0, 0},
       {0, 0.5f, 0, 0},
       {},
       0,
       {0, 0.5f, 0, 0},
       {0, 0.5f, 0, 0}},
      {"sphere: push along the reference kept",
       kSphere,
       ball,
       {-2, 0.5f, 0, 0},
       {2, 0.5f, 0, 0},
       {0, 2, 0, 0},
       1,
       {-2, 1, 0, 0},
       {2, 1, 0, 0}},
      {"sphere: push against the reference damped",
       kSphere,
       ball,
       {-2, 0.5f, 0, 0},
       {2, 0.5f, 0, 0},
       {0, -3, 0, 0},
       1,
       {-2, 0.5f + 0.5f * (1 - kDampingFactor), 0, 0},
       {2, 0.5f + 0.5f * (1 - kDampingFactor), 0, 0}},
      {"ellipsoid: out to the y radius",
       kEllipsoid,
       {0, 0, 0, 1, 2, 1},
       {-4, 1, 0, 1},
       {4, 1, 0, 1},
       {},
       1,
       {-4, 2, 0, 1},
       {4, 2, 0, 1},
       true},
      {"ellipsoid: outside",
       kEllipsoid,
       {0, 0, 0, 1, 2, 1},
       {-4, 2.5f, 0, 1},
       {4, 2.5f, 0, 1},
       {},
       0,
       {-4, 2.5f, 0, 1},
       {4, 2.5f, 0, 1},
       true},
      {"capsule on x: pushed in y",
       kCapsule,
       {0.9f, 0, 0, 1, -5, 5},
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7},
       {},
       1,
       {0, 1, -3, 7},
       {0, 1, 3, 7}},
      {"capsule on y: through the axis",
       kCapsule,
       {1.0f, 0, 0, 1, -5, 5},
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7},
       {},
       1,
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7}},
      {"capsule on z: parallel to the axis",
       kCapsule,
       {2.0f, 0, 0, 1, -5, 5},
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7},
       {},
       0,
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7}},
      {"capsule selector -1 is z",
       kCapsule,
       {-1.0f, 0, 0, 1, -5, 5},
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7},
       {},
       0,
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7}},
      {"capsule selector 7.5 is z",
       kCapsule,
       {7.5f, 0, 0, 1, -5, 5},
       {-3, 0.5f, 0, 7},
       {3, 0.5f, 0, 7},
       {},
       1,
       {-3, 1, 0, 7},
       {3, 1, 0, 7}},
      {"capsule on x: past the upper end",
       kCapsule,
       {0, 0, 0, 1, 0, 2},
       {2.5f, 0.5f, -3, 7},
       {2.5f, 0.5f, 3, 7},
       {},
       1,
       {2.5f + s, 0.5f + s, -3, 7},
       {2.5f + s, 0.5f + s, 3, 7}},
      {"capsule: damped in the plane only",
       kCapsule,
       {0, 0, 0, 1, -5, 5},
       {0, 0.5f, -3, 7},
       {0, 0.5f, 3, 7},
       {-9, -1, 0, 0},
       1,
       {0, 0.5f + 0.5f * (1 - kDampingFactor), -3, 7},
       {0, 0.5f + 0.5f * (1 - kDampingFactor), 3, 7}},
      {"tapered: radius between the ends",
       kTapered,
       {0, 0, 1, 2, 0, 2},
       {-3, 0.5f, 1, 7},
       {3, 0.5f, 1, 7},
       {},
       1,
       {-3, 1.5f, 1, 7},
       {3, 1.5f, 1, 7}},
      {"tapered: above the top, its radius",
       kTapered,
       {0, 0, 1, 2, 0, 2},
       {-3, 0.5f, 2.5f, 7},
       {3, 0.5f, 2.5f, 7},
       {},
       1,
       {-3, 0.5f + s2, 2.5f + s2, 7},
       {3, 0.5f + s2, 2.5f + s2, 7}},
      {"tapered: below the bottom, its radius",
       kTapered,
       {0, 0, 1, 2, 0, 2},
       {-3, 0.5f, -0.5f, 7},
       {3, 0.5f, -0.5f, 7},
       {},
       1,
       {-3, 0.5f + s, -0.5f - s, 7},
       {3, 0.5f + s, -0.5f - s, 7}},
      {"tapered: a z reference does not damp",
       kTapered,
       {0, 0, 1, 2, 0, 2},
       {-3, 0.5f, 1, 7},
       {3, 0.5f, 1, 7},
       {0, 0, -4, 0},
       1,
       {-3, 1.5f, 1, 7},
       {3, 1.5f, 1, 7}},
      {"tapered: vertical segment",
       kTapered,
       {0, 0, 1, 2, 0, 2},
       {0, 0.5f, -1, 7},
       {0, 0.5f, 3, 7},
       {},
       0,
       {0, 0.5f, -1, 7},
       {0, 0.5f, 3, 7}},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(push(c.shape, c.params, c.a, c.b, c.reference), c.inside);
    // The expected ends are copied because the row is const and their w lanes may be cleared
    // below.
    V4 a = v4(kA), b = v4(kB), a_after = c.a_after, b_after = c.b_after;
    if (c.xyz_only) a[3] = b[3] = a_after[3] = b_after[3] = 0;
    expect_near(a, a_after);
    expect_near(b, b_after);
  }
}

TEST_F(ColliderShapesTest, OutsideSegmentWritesNothing) {
  // A result of 0 leaves both ends bit for bit, whatever their w lanes hold.
  for (Shape shape : {kSphere, kEllipsoid, kCapsule, kTapered}) {
    // Each shape reads these six numbers its own way, but under every reading it stays within two
    // units of the origin, far from the segment.
    EXPECT_EQ(push(shape, {0, 0, 0, 1, 1, 1}, {5, 5, 5, NAN}, {6, 6, 6, NAN}), 0u);
    // Compared as integers because a NaN never equals itself as a float.
    EXPECT_EQ(u32(kA + 12), u32(kB + 12));
    EXPECT_TRUE(std::isnan(f32(kA + 12)));
    EXPECT_EQ(f32(kA), 5.0f);
    EXPECT_EQ(f32(kB + 8), 6.0f);
  }
}

TEST_F(ColliderShapesTest, SphereTakesItsEndsAtTheirVectors) {
  // The ends are read and written as whole vectors: an address inside the
  // vector names the vector.
  put_f32(kParams + 12, 1);
  put_v4(kA, {-2, 0.5f, 0, 0});
  put_v4(kB, {2, 0.5f, 0, 0});
  // Rounded down to 16 bytes, kA + 4 names kA and kB + 12 names kB. The routine is called directly
  // because push() would set aligned addresses.
  ctx.r3 = kA + 4;
  ctx.r4 = kB + 12;
  ctx.r5 = kParams;
  sub_8247FD50(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  expect_near(v4(kA), {-2, 1, 0, 0});
  expect_near(v4(kB), {2, 1, 0, 0});
}

}  // namespace
