// The post-step racer pass: the wall crossing (first crossed triangle only,
// kinds 0 and 4 never tested, the count taken as signed), the distance and
// the cleared drive terms, the impact direction and its sectors, the landing
// events and the countdown.
#include <cmath>
#include <numbers>

#include "craft_fixture.h"
#include "trig_constants.h"

namespace velra::test {

namespace {

constexpr uint32_t kScene = 0x82E2DB50, kSceneTable = 0x83E40000;
constexpr uint32_t kGroundQuery = 0x82500000;
constexpr uint32_t kEntries = 0x834CFBA0;  // the 64-byte entries of record 0
constexpr float kPi = std::numbers::pi_v<float>;

class PostStepPassTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    place_linear_arc_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EB93C, 1e-6f);  // the triangle test's parallel bound
    put_f32(0x821E277C, 1.0f);   // push back; speed thresholds
    put_f32(0x8228A5C0, 1.0f);   // back fraction
    put_f32(0x8228B9B0, 1.0f);   // bounce; contact direction scale
    put_f32(0x821CE8EC, -0.5f);  // beside the start: halfway back along the movement
    put_f32(0x823EBF68, 2.0f);
    put_f32(0x833B84CC, 1.5f);  // step count trunc(1.5 * 2 + 0.75) = 3
    put_f32(0x821CB16C, 2.0f);
    put_f32(0x820BD90C, 0.75f);
    // Event thresholds the tests do not reach: nothing is raised by them.
    put_f32(0x822A77C4, 1e9f);
    put_f32(0x82200B40, 1e9f);
    put_u32(kScene, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      ground_at.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = ground;
    });
    for (uint32_t slot = 0; slot < 4; ++slot) {
      put_u32(craft_at(slot), 3 - slot);
      put_u32(craft_at(slot) + 1184, static_cast<uint32_t>(-1));
    }
    put_u32(craft_at(0) + 1792, 1);
    racer(base, 3).state = 2;
  }
  void pass() {
    seen.clear();
    guest::fill_guest(base, r() + 1600, 0x7F, 16);
    sub_82636200(ctx, base);
  }
  // The transform update stores the body's orientation angles over the fill
  // that pass() leaves there.
  bool transform_updated() const { return bytes(r() + 1600, 16) != std::vector<uint8_t>(16, 0x7F); }
  // A triangle across the z axis at z = at, of the given kind.
  void triangle(uint32_t i, float at, uint32_t kind, float size = 1.0f) {
    const uint32_t e = kEntries + 64 * i;
    vec(e, {-size, -size, at, 1});
    vec(e + 16, {3 * size, -size, at, 1});
    vec(e + 32, {-size, 3 * size, at, 1});
    put_u32(e + 48, kind);
  }
  void contacts(int32_t count) {
    put_u32(0x834D7BA0, kEntries);
    put_u32(0x834D7BA4, static_cast<uint32_t>(count));
  }
  uint32_t r() const { return craft_at(0); }
  uint32_t b() const { return body_at(0); }

  float ground = 0.0f;
  std::vector<std::pair<float, float>> ground_at;
};

TEST_F(PostStepPassTest, OnlyTheFirstCrossedTriangleThrowsTheCraftBack) {
  // Movement (0, 0, 0) -> (0, 0, 8): velocity (0, 0, -8), position 4 back
  // along it: the craft is at z = 4, short of the second triangle at z = 6,
  // but past the one at z = 1 that a second handling would hit again.
  struct Case {
    uint32_t first_kind, second_kind;
    bool thrown;
  };
  const Case cases[] = {{1, 2, true}, {0, 2, true}, {4, 0, false}, {4, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_kind * 10 + c.second_kind);
    contacts(3);
    triangle(0, 6.0f, c.first_kind);
    triangle(1, 1.0f, c.second_kind);
    triangle(2, 20.0f, 1);  // not crossed
    vec(r() + 1040, {0, 0, 0, 1});
    vec(b() + 32, {0, 0, 8, 1});
    vec(b() + 48, {5, 6, 7, 8});
    put_f32(r() + 1852, 3.0f);
    pass();
    if (c.thrown) {
      expect_vec(vec(b() + 48), {0, 0, -8, 0});
      expect_vec(vec(b() + 32), {0, 0, 4, 1});
      EXPECT_FLOAT_EQ(f32(r() + 1852), 3.0f);  // times the back fraction 1, once
      EXPECT_TRUE(transform_updated());
    } else {
      expect_vec(vec(b() + 32), {0, 0, 8, 1});
      expect_vec(vec(b() + 48), {5, 6, 7, 8});
      EXPECT_FALSE(transform_updated());
    }
  }
}

TEST_F(PostStepPassTest, ContactCountIsTakenAsAtMostTheBufferCapacity) {
  // Entry 128 lies past the 128 entries of the buffer: a count of 129 does
  // not reach it; entry 127 is the last one tested.
  for (uint32_t last : {127u, 128u}) {
    SCOPED_TRACE(last);
    for (uint32_t i = 0; i <= 128; ++i) put_u32(kEntries + 64 * i + 48, 0);
    contacts(129);
    triangle(last, 6.0f, 1);
    vec(r() + 1040, {0, 0, 0, 1});
    vec(b() + 32, {0, 0, 8, 1});
    pass();
    EXPECT_EQ(transform_updated(), last == 127);
  }
}

TEST_F(PostStepPassTest, ThrowBackScalesBounceAndSpeed) {
  put_f32(0x821E277C, 2.0f);
  put_f32(0x8228A5C0, 0.5f);
  put_f32(0x8228B9B0, -0.25f);
  put_f32(0x821CE8EC, 4.0f);
  contacts(1);
  triangle(0, 2.0f, 3);
  vec(r() + 1040, {0, 0, 0, 1});
  vec(b() + 32, {0, 0.5f, 8, 1});
  put_f32(r() + 1852, 3.0f);
  pass();
  // 2 * (0, -0.5, -8, 0) * 0.5 = (0, -0.5, -8, 0); y * -0.25.
  expect_vec(vec(b() + 48), {0, 0.125f, -8, 0});
  // Start + 4 * (0, 0.125, -8, 0) * 0.5.
  expect_vec(vec(b() + 32), {0, 0.25f, -16, 1});
  EXPECT_FLOAT_EQ(f32(r() + 1852), 1.5f);
  EXPECT_FLOAT_EQ(f32(r() + 1864), 3.0f);
}

TEST_F(PostStepPassTest, ContactCountBelowOneSkipsOnlyTheWallTest) {
  for (int32_t count : {0, -1}) {
    SCOPED_TRACE(count);
    contacts(count);
    triangle(0, 4.0f, 1, 10.0f);  // crossed
    vec(r() + 1040, {1, 5, 2, 1});
    vec(b() + 32, {4, -7, 6, 1});  // moved (3, _, 4): 5 along the water
    put_f32(r() + 1852, 3.0f);
    put_f32(r() + 1872, 10.0f);
    put_u32(r() + 1196, 1);
    put_u32(r() + 1276, 5);
    for (uint32_t at : {1744u, 1760u, 1776u}) vec(r() + at, {1, 2, 3, 4});
    pass();
    expect_vec(vec(b() + 32), {4, -7, 6, 1});
    EXPECT_FLOAT_EQ(f32(r() + 1864), 6.0f);
    EXPECT_EQ(u32(r() + 1196), 0u);
    EXPECT_NEAR(f32(r() + 1868), 5.0f, 1e-5f);
    EXPECT_NEAR(f32(r() + 1872), 15.0f, 1e-5f);
    for (uint32_t at : {1744u, 1760u, 1776u}) expect_vec(vec(r() + at), {0, 0, 0, 0}, 0.0f);
    EXPECT_EQ(u32(r() + 1276), 2u);
  }
  // The countdown holds at 0, and an inactive record keeps its own.
  put_u32(craft_at(1) + 1276, 2);
  pass();
  EXPECT_EQ(u32(r() + 1276), 0u);
  EXPECT_EQ(u32(craft_at(1) + 1276), 2u);
}

TEST_F(PostStepPassTest, ImpactDirectionSectors) {
  put_f64(0x823EB870, 1.0);
  put_f64(0x823EB878, -1.0);
  put_f32(0x823EC384, 0.9f);   // upright from here
  put_f32(0x823EC380, -0.9f);  // tipped from here down
  put_u32(r() + 1820, 1);
  const float nan = std::nanf("");
  const float tilt = std::sqrt(0.75f);
  struct Case {
    Vec4 forward, contact;
    float eighths, turn;
    int32_t direction;
    float angle;
  };
  const float q = kPi / 4;
  const float e = 1.01f / q;  // sectors a little short of an eighth, off their edges
  // With the straight-line arc cosine the angle of cosine c is pi/2 (1 - c).
  const Case cases[] = {
      {{0, 0.95f, 0.3f, 0}, {0.6f, 0, 0.8f, 0}, 1 / q, 2 * kPi, 0, std::atan2(0.6f, 0.8f)},
      {{0, 0.9f, 0.3f, 0}, {0.6f, 0, 0.8f, 0}, 1 / q, 2 * kPi, 0, std::atan2(0.6f, 0.8f)},
      {{0, nan, 0.3f, 0}, {0.6f, 0, 0.8f, 0}, 1 / q, 2 * kPi, 0, std::atan2(0.6f, 0.8f)},
      {{0, -0.9f, 0.3f, 0}, {0.6f, 0, 0.8f, 0}, 1 / q, 2 * kPi, 4, std::atan2(0.6f, 0.8f)},
      {{0, -1.0f, 0.3f, 0}, {-0.6f, 0, 0.8f, 0}, 1 / q, 2 * kPi, 4, std::atan2(-0.6f, 0.8f)},
      // In the band: forward (0, _, 1) against (1, 0, 0): pi/2, sector 2.
      {{0, 0.5f, tilt, 0}, {1, 0, 0, 0}, e, 2 * kPi, 2, kPi / 2},
      // (-1, 0, 0): -pi/2, turned to 3 pi/2: sector 6.
      {{0, 0.5f, tilt, 0}, {-1, 0, 0, 0}, e, 2 * kPi, 6, -kPi / 2},
      // Twice the sectors: 12 is past the last, 7.
      {{0, 0.5f, tilt, 0}, {-1, 0, 0, 0}, 2 * e, 2 * kPi, 7, -kPi / 2},
      // A short turn leaves -pi/2 + 0.5 negative: 0.
      {{0, 0.5f, tilt, 0}, {-1, 0, 0, 0}, e, 0.5f, 0, -kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward[1]);
    SCOPED_TRACE(c.direction);
    put_f32(0x823EBEE0, c.eighths);
    put_f32(0x821E0854, c.turn);
    vec(r() + 1984, c.forward);
    vec(r() + 1120, c.contact);
    put_u32(r() + 1184, static_cast<uint32_t>(-1));
    pass();
    EXPECT_EQ(static_cast<int32_t>(u32(r() + 1184)), c.direction);
    EXPECT_NEAR(f32(r() + 1844), c.angle, 1e-5f);
  }
}

TEST_F(PostStepPassTest, ImpactDirectionNeedsAContactWithoutTheBlockingBits) {
  put_f32(0x823EC384, 0.9f);
  vec(r() + 1984, {0, 1, 0, 0});
  struct Case {
    uint32_t bits1820, bits1828;
    int32_t state, direction;
  };
  const Case cases[] = {{1, 0, 2, 0}, {0, 0, 2, -1}, {1, 2, 2, -1}, {1, 0, 11, -1}};
  for (const Case& c : cases) {
    put_u32(r() + 1820, c.bits1820);
    put_u32(r() + 1828, c.bits1828);
    racer(base, 3).state = c.state;
    put_u32(r() + 1184, static_cast<uint32_t>(-1));
    pass();
    EXPECT_EQ(static_cast<int32_t>(u32(r() + 1184)), c.direction);
  }
}

TEST_F(PostStepPassTest, LandingEvents) {
  put_f32(0x82200B94, 1.0f);   // height above the surface of a high landing
  put_f32(0x8228B9A4, 0.5f);   // landing angle
  put_f32(0x823EC318, 0.25f);  // angle of a boosted low landing
  put_f32(0x8228BBA8, 0.5f);   // boost share of a low landing
  put_f32(0x82064494, 0.25f);  // boost timer scale
  put_f32(0x821CE020, 2.0f);   // landing speed of the low case
  put_f32(0x82E71AF0, 0.125f);
  put_f32(0x834F7ECC, 3.0f);  // water level
  ground = 2.0f;
  vec(r() + 1520, {7, 0, 9, 0});
  struct Case {
    uint32_t bits1812, bits1804;
    float height, angle, previous;
    int32_t boost, state;
    uint32_t e1152, e1160, e1168;
  };
  const Case cases[] = {
      // Only 0x1108 bits: the speed test alone.
      {0x1108, 0, 10, 0.1f, 1.0f, 0, 2, 0, 0, 1},
      {0x1108, 0, 10, 0.1f, 0.5f, 0, 2, 0, 0, 0},
      // High above the surface (3 + 1): a flat landing, or any in states 5 to 8.
      {0x1, 0, 4, 0.5f, 0, 0, 2, 1, 0, 0},
      {0x1, 0, 4, 0.75f, 0, 0, 6, 1, 0, 0},
      // Steep and high falls through to the low case: 1168 needs a < 0.5.
      {0x1, 0, 4, 0.75f, 1.0f, 0, 2, 0, 0, 0},
      // Low, hard (8 without 2): boosted and flat enough.
      {0x9, 0, 3, 0.25f, 0, 3, 2, 0, 1, 0},
      // Soft: the same ends at the speed test.
      {0x9, 2, 3, 0.25f, 1.0f, 3, 2, 0, 0, 1},
      // Hard, fast and flatter than the global bound.
      {0x9, 0, 3, 0.125f, 2.0f, 0, 2, 0, 1, 0},
      {0x9, 0, 3, 0.2f, 2.0f, 0, 2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits1812 << " " << c.height << " " << c.angle);
    for (uint32_t at = 1140; at <= 1172; at += 4) put_u32(r() + at, 0);
    put_u32(r() + 1812, c.bits1812);
    put_u32(r() + 1804, c.bits1804);
    put_f32(r() + 1524, c.height);
    put_f32(r() + 1844, -c.angle);  // the test takes its size
    put_f32(r() + 1860, c.previous);
    put_u32(r() + 8, c.state);
    racer(base, 3).boost_timer = c.boost;
    put_u32(r() + 1184, 3);  // a direction from an earlier step
    ground_at.clear();
    pass();
    EXPECT_EQ(u32(r() + 1152), c.e1152);
    EXPECT_EQ(u32(r() + 1160), c.e1160);
    EXPECT_EQ(u32(r() + 1168), c.e1168);
    if (c.bits1812 != 0x1108) {
      ASSERT_EQ(ground_at.size(), 1u);
      EXPECT_EQ(ground_at[0], std::make_pair(7.0f, 9.0f));
    }
  }
}

}  // namespace
}  // namespace velra::test
