// Push-out of a point from the vertical cylinders of two characters.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

class CirclePushOutTest : public GameTest {
 protected:
  static constexpr uint32_t kPoint = 0x83E20000, kCentres = 0x83E20010, kRadii = 0x83E20030,
                            kPresent = 0x83E20040;

  struct Circle {
    float x, y, z, r;
  };

 public:
  struct Result {
    uint32_t moved;
    float x, y, z;
  };

 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // c0
    put_f32(0x821CE4A4, 2.0f);  // c1
    put_f32(0x82200B94, 1.0f);  // c2
    put_f32(0x820BD90C, 0.5f);  // c3
  }

  Result run(float px, float py, float pz, const Circle (&c)[2], uint32_t e0, uint32_t e1) {
    const float p[4] = {px, py, pz, 7.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kPoint + 4 * i, p[i]);
    for (uint32_t k = 0; k < 2; ++k) {
      put_f32(kCentres + 16 * k, c[k].x);
      put_f32(kCentres + 16 * k + 4, c[k].y);
      put_f32(kCentres + 16 * k + 8, c[k].z);
      put_f32(kCentres + 16 * k + 12, 1.0f);
      put_f32(kRadii + 4 * k, c[k].r);
    }
    put_u32(kPresent, e0);
    put_u32(kPresent + 4, e1);
    ctx.r3 = kPoint;
    ctx.r4 = kCentres;
    ctx.r5 = kRadii;
    ctx.r6 = kPresent;
    sub_8242B920(ctx, base);
    EXPECT_EQ(f32(kPoint + 12), 7.0f) << "w is never written";
    return {static_cast<uint32_t>(ctx.r3), f32(kPoint), f32(kPoint + 4), f32(kPoint + 8)};
  }
};

TEST_F(CirclePushOutTest, OneCircle) {
  const Circle near[2] = {{0, 0, 0, 1}, {5, 0, 0, 1}};
  struct Case {
    const char* what;
    float px, py, pz;
    uint32_t e0, e1;
    Result expected;
  } cases[] = {
      {"no character", 0.5f, 0, 0, 0, 0, {0, 0.5f, 0, 0}},
      {"words 1 and 2 test circle 0 alone", 5.5f, 0, 0, 1, 2, {0, 5.5f, 0, 0}},
      {"words 1 and 2, inside circle 0", 0.5f, 0, 0, 1, 2, {1, 1.0f, 0, 0}},
      {"circle 1 alone", 5.5f, 0.25f, 0, 0, 1, {1, 6.0f, 0.25f, 0}},
      {"on the boundary", 0.6f, 0, 0.8f, 1, 0, {0, 0.6f, 0, 0.8f}},
      {"more than c1 above: radius R c0", 0.1f, 3.0f, 0, 1, 0, {0, 0.1f, 3.0f, 0}},
      {"tapered radius 0.5, on it", 0.3f, 1.25f, 0.4f, 1, 0, {0, 0.3f, 1.25f, 0.4f}},
      {"tapered radius 0.5, inside", 0.3f, 1.25f, 0, 1, 0, {1, 0.5f, 1.25f, 0}},
      {"straight above the centre: along +x", 0, 0.5f, 0, 1, 0, {1, 1.0f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    const Result r = run(c.px, c.py, c.pz, near, c.e0, c.e1);
    EXPECT_EQ(r.moved, c.expected.moved) << c.what;
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
    EXPECT_EQ(r.y, c.py) << c.what;
    EXPECT_FLOAT_EQ(r.z, c.expected.z) << c.what;
  }
}

TEST_F(CirclePushOutTest, StraightAboveAnOffsetCentreGoesAlongPlusX) {
  const Circle c[2] = {{2, 0, 3, 1.5f}, {0, 0, 0, 0}};
  const Result r = run(2, 0.5f, 3, c, 1, 0);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_EQ(r.x, 3.5f);
  EXPECT_EQ(r.z, 3.0f);
}

float distance(const CirclePushOutTest::Result& r, float x, float z) {
  return std::hypot(r.x - x, r.z - z);
}

TEST_F(CirclePushOutTest, NestedCircles) {
  // Wholly inside: a point inside both goes onto the big circle only.
  const Circle contained[2] = {{1, 0, 0, 1}, {0, 0, 0, 3}};
  Result r = run(1.2f, 0, 0, contained, 1, 1);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_FLOAT_EQ(r.x, 3.0f);
  EXPECT_FLOAT_EQ(r.z, 0.0f);
  EXPECT_EQ(run(3.5f, 0, 0, contained, 1, 1).moved, 0u);

  // The small centre inside the big circle: out of the big one, then, still
  // inside the small one, out of that.
  const Circle centre_inside[2] = {{0, 0, 0, 2}, {1.5f, 0, 0, 1}};
  r = run(1.0f, 0, 0.5f, centre_inside, 1, 1);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_NEAR(distance(r, 1.5f, 0), 1.0f, 1e-6);
  EXPECT_GT(distance(r, 0, 0), 2.0f);
  // Pushed out of the big one and already clear of the small one.
  r = run(-1.0f, 0, 0, centre_inside, 1, 1);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_FLOAT_EQ(r.x, -2.0f);

  // Equal radii: circle 1 is the big one, so the point ends on circle 0.
  const Circle equal[2] = {{0, 0, 0, 1}, {0.5f, 0, 0, 1}};
  r = run(0.25f, 0, 0.1f, equal, 1, 1);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_NEAR(distance(r, 0, 0), 1.0f, 1e-6);
  EXPECT_GT(distance(r, 0.5f, 0), 1.3f);
}

TEST_F(CirclePushOutTest, OverlappingCirclesUseTheIntersectionPoints) {
  // Centres 1.5 apart, radii 1: the chord at x = 0.75, intersection points
  // (0.75, +-sqrt(1 - 0.75^2)).
  const Circle lens[2] = {{0, 0, 0, 1}, {1.5f, 0, 0, 1}};
  const float h = std::sqrt(1.0f - 0.5625f);
  struct Case {
    const char* what;
    float px, pz, x, z;
  } cases[] = {
      {"circle 0's side, +z", 0.5f, 0.1f, 0.75f, h},
      {"circle 0's side, -z", 0.5f, -0.1f, 0.75f, -h},
      {"on the line of centres: the -T side", 0.5f, 0, 0.75f, h},
      {"circle 1's side", 1.0f, 0.1f, 0.75f, h},
      {"circle 1's side, -z", 1.0f, -0.1f, 0.75f, -h},
  };
  for (const Case& c : cases) {
    const Result r = run(c.px, 0, c.pz, lens, 1, 1);
    EXPECT_EQ(r.moved, 1u) << c.what;
    EXPECT_NEAR(r.x, c.x, 1e-6) << c.what;
    EXPECT_NEAR(r.z, c.z, 1e-6) << c.what;
  }
  // Behind circle 0's centre (outside its triangle): radially out of circle 0.
  Result r = run(-0.5f, 0, 0, lens, 1, 1);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_FLOAT_EQ(r.x, -1.0f);

  // Inside both but outside the triangle: the fallback takes circle 1.
  const Circle wide[2] = {{0, 0, 0, 1}, {1.5f, 0, 0, 1.4f}};
  r = run(0.2f, 0, 0.5f, wide, 1, 1);
  EXPECT_EQ(r.moved, 1u);
  EXPECT_NEAR(distance(r, 1.5f, 0), 1.4f, 1e-6);
  EXPECT_NEAR(r.z / (r.x - 1.5f), 0.5f / -1.3f, 1e-6) << "along the centre's ray";
}

TEST_F(CirclePushOutTest, SeparateCircles) {
  const Circle apart[2] = {{0, 0, 0, 1}, {3, 0, 0, 1}};
  struct Case {
    float px;
    Result expected;
  } cases[] = {{3.5f, {1, 4.0f, 0, 0}}, {0.5f, {1, 1.0f, 0, 0}}, {1.5f, {0, 1.5f, 0, 0}}};
  for (const Case& c : cases) {
    const Result r = run(c.px, 0, 0, apart, 1, 1);
    EXPECT_EQ(r.moved, c.expected.moved) << c.px;
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.px;
  }
}

}  // namespace
}  // namespace velra::test
