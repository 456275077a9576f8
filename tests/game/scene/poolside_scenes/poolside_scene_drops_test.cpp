// The poolside model steps that drop onto the pool surface, the collision
// quad, and the shading step's channels, water probe and shader words.
#include <cmath>
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/poolside_scenes/poolside_scene.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;
namespace pool = velra::game::location_scenes::poolside;
using guest::r32;

constexpr uint32_t kDropEventTime = 0x833B4C84;
constexpr uint32_t kDropHeight = 0x821E083C;

// The object step and the drop call are replaced by recorders, so the matrices and point pairs
// keep the values a test wrote and the steps' own arithmetic can be checked from the drops. The
// constants below feed that arithmetic, and the expected strengths in the tests are worked out
// from them.
class PoolsideDropTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x825A57F8, [this](PPCContext& c, uint8_t*) { stepped.push_back(r32(c.r3)); });
    fake(0x8262AEB0, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), 0x83C653D0u);
      drops.push_back({guest::v128_element(c.v[1], 0), guest::v128_element(c.v[1], 1),
                       guest::v128_element(c.v[1], 2), static_cast<float>(c.f1)});
    });
    put_f32(0x82063DE0, 1.0f);  // a
    put_f32(0x823E9434, 0.0f);  // b
    put_f32(0x821CE340, 1.0f);  // k
    // One word has both roles, so changing it moves the doubled strength and the lower bound
    // together.
    put_f32(0x823E9438, 2.0f);  // strong factor and low bound
    put_f32(0x821CE7D4, 1.0f);  // weak factor
    put_f64(0x823EB978, 2.5);   // below the low bound
    put_f32(0x82289490, 10.0f);
    // Takes the place of a strength that reaches the bound of 10 above. It differs from the bound
    // so that a plain clamp, which would give 10, fails the test.
    put_f64(0x823EBB58, 9.0);
    put_f32(0x821CE540, 0.5f);
    put_f32(kDropHeight, 0.0f);
  }
  // Motion of object k: its first pair `d` apart in x.
  void move(uint32_t k, float d) { put_f32(pool::model_object(k) + 80, d); }
  std::vector<uint32_t> stepped;
  std::vector<std::array<float, 4>> drops;  // x, y, z, strength
};

TEST_F(PoolsideDropTest, MotionDropsStartAtTheSixthEventFrame) {
  struct Case {
    float time;
    size_t drops;
  };
  // NaN fails the comparison with 6, and -7 shows that the sign counts and not just the size.
  const Case cases[] = {{5.9f, 0}, {6.0f, 1}, {std::nanf(""), 0}, {-7.0f, 0}};
  move(0, 3.0f);
  move(5, 3.0f);
  put_f32(0x833B5700, 4.0f);  // character 0's hand: the drop's x
  for (const Case& c : cases) {
    for (PPCFunc* step : {sub_825F3410, sub_825F3F98}) {
      drops.clear();
      put_f32(kDropEventTime, c.time);
      step(ctx, base);
      EXPECT_EQ(drops.size(), c.drops) << c.time;
    }
  }
  drops.clear();
  put_f32(kDropEventTime, 6.0f);
  sub_825F3410(ctx, base);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0][0], 4.0f);
  EXPECT_FLOAT_EQ(drops[0][3], 6.0f);  // 2 x (1 x 3)
  // The list is not cleared between runs, so its front is the earliest object stepped in the whole
  // test.
  EXPECT_EQ(stepped.front(), pool::model_object(0));
}

// The strength is twice the motion and must exceed k strictly: 2 x 0.5 = 1 only equals it, while
// the 6 in the test before passes.
TEST_F(PoolsideDropTest, FirstObjectDropsOnlyAboveTheMotionScale) {
  put_f32(kDropEventTime, 10.0f);
  for (const float d : {0.5f, 0.25f}) {  // strength 1 (= k): none; 0.5: none
    drops.clear();
    move(0, d);
    sub_825F3410(ctx, base);
    EXPECT_TRUE(drops.empty()) << d;
  }
}

TEST_F(PoolsideDropTest, SecondObjectClampsItsMotionDropAtBothEnds) {
  struct Case {
    float body_y, motion, strength;
  };
  // The body's height picks the factor first, then the product meets the bounds 2 and 10. So 1.5
  // becomes 2 x 1.5 = 3, while 1 x 1 = 1 falls below 2 and turns into 2.5. The low bound is
  // exclusive and the high one inclusive: 2 is kept, but 2 x 5 = 10 already turns into 9.
  const Case cases[] = {
      {1.0f, 1.5f, 3.0f},   // above the surface: twice the motion
      {-1.0f, 3.0f, 3.0f},  // not above: the weak factor
      {-1.0f, 1.0f, 2.5f},  // below the low bound: the first double
      {-1.0f, 2.0f, 2.0f},  // exactly the low bound: kept
      {1.0f, 5.0f, 9.0f},   // exactly the high bound: the second double
      {1.0f, 6.0f, 9.0f},   // past the high bound: the second double
  };
  put_f32(kDropEventTime, 8.0f);
  for (const Case& c : cases) {
    drops.clear();
    put_f32(0x833B53C0 + 4, c.body_y);
    // The motion as the x distance of the second pair: exact, unlike a length.
    put_f32(pool::model_object(5) + 128, c.motion);
    sub_825F3F98(ctx, base);
    ASSERT_EQ(drops.size(), 1u) << c.motion;
    EXPECT_FLOAT_EQ(drops[0][3], c.strength) << c.motion;
  }
}

TEST_F(PoolsideDropTest, EntryDropNeedsTheFirstPointStrictlyBelowAndTheSecondAbove) {
  put_f32(kDropEventTime, 0.0f);  // no motion drop
  put_f32(0x823EB8BC, 1.0f);
  put_f32(0x823EC618, 100.0f);
  struct Case {
    float a_y, b_y;
    bool drop;
  };
  // Row two is the crossing the other way round, and the last two rows put one point exactly on
  // the surface, which counts as neither below nor above.
  const Case cases[] = {{-1, 1, true}, {1, -1, false}, {0, 1, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    drops.clear();
    put_f32(0x833B74B8 + 64 + 4, c.a_y);
    put_f32(0x833B74B8 + 80 + 4, c.b_y);
    sub_825F3F98(ctx, base);
    EXPECT_EQ(drops.size(), c.drop ? 1u : 0u) << c.a_y << " " << c.b_y;
    if (c.drop) {
      EXPECT_EQ(drops[0][3], 2.0f);
    }  // |A - B| x 1
  }
}

TEST_F(PoolsideDropTest, CollisionQuadFollowsTheObjectsTranslation) {
  const uint32_t object = pool::model_object(5);
  // The diagonal at offsets 224, 244 and 264 makes the rotation the identity. With the translation
  // row starting at 272, each corner must move by exactly (10, 20, 0).
  for (uint32_t r = 0; r < 3; ++r) put_f32(object + 224 + 16 * r + 4 * r, 1.0f);
  put_f32(object + 272, 10.0f);
  put_f32(object + 276, 20.0f);
  // The source corners differ only in z, so a vertex written in the wrong order shows up.
  for (uint32_t k = 0; k < 4; ++k) put_f32(0x83C6D5D0 + 16 * k + 8, static_cast<float>(k));
  // A marker right after the byte the step sets to 1 at offset 12. It must survive, so the step
  // may not write that part of the vertex as a whole word.
  put_u8(pool::kQuadVertices + 13, 0x5A);
  sub_825F3F98(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t v = pool::kQuadVertices + 16 * k;
    EXPECT_EQ(f32(v), 10.0f);
    EXPECT_EQ(f32(v + 4), 20.0f);
    EXPECT_EQ(f32(v + 8), static_cast<float>(k));
    EXPECT_EQ(u8(v + 12), 1u);
  }
  EXPECT_EQ(u8(pool::kQuadVertices + 13), 0x5Au);
  const uint8_t triangles[] = {0, 0, 0, 1, 0, 2, 3, 0, 0, 3, 0, 2, 0, 1, 3, 0};
  EXPECT_EQ(bytes(pool::kQuadTriangles, 16), std::vector<uint8_t>(triangles, triangles + 16));
}

TEST_F(PoolsideDropTest, TimedDropFallsOnEventFrame316Only) {
  const uint32_t object = pool::model_object(6);
  put_f32(object + 272, 3.0f);
  put_f32(object + 276, 50.0f);
  put_f32(kDropHeight, -2.0f);
  // The window is half open: 316.9 still belongs to the frame and 317.0 does not. The drop takes
  // its x from the object but its height from the surface, so -2 is expected and not 50.
  for (const float t : {315.9f, 316.0f, 316.9f, 317.0f}) {
    drops.clear();
    put_f32(kDropEventTime, t);
    sub_825F4540(ctx, base);
    const bool expect = t >= 316.0f && t < 317.0f;
    ASSERT_EQ(drops.size(), expect ? 1u : 0u) << t;
    if (expect) {
      EXPECT_EQ(drops[0][0], 3.0f);
      EXPECT_EQ(drops[0][1], -2.0f);
      EXPECT_EQ(drops[0][3], 10.0f);
    }
  }
}

// ---- Shading step ----

class PoolsideShadingTest : public GameTest {
 protected:
  static constexpr uint32_t kObject = 0x83E70000;
  static constexpr uint32_t kHostClass = 0x83E71000;
  static constexpr uint32_t kDevice = 0x83E72000;
  void SetUp() override {
    GameTest::SetUp();
    // The step reaches the probe through the service's class word and the method at offset 64, so
    // both must be in place before a run.
    put_u32(ls::kGroundService, kHostClass);
    put_u32(kHostClass + 64, 0x82A71200);
    // The count rises before the predicate is asked, so probe numbers start at 1. A result of 4
    // means water to the step.
    fake(0x82A71200, [this](PPCContext& c, uint8_t*) {
      ++probes;
      c.r3 = water_at_probe(probes) ? 4 : 1;
    });
    fake(0x825C7EE8, [this](PPCContext& c, uint8_t*) { binds.push_back(r32(c.r5)); });
    // A real sine, so the wave constant can be compared with std::sin in the expected values.
    fake(
        0x829ECE48, +[](PPCContext& c, uint8_t*) { c.f1 = std::sin(c.f1); });
    fake(
        0x82417A58, +[](PPCContext& c, uint8_t* b) {  // the identity: every ray along x
          for (uint32_t r = 0; r < 4; ++r) guest::store_f32(b, r32(c.r3) + 20 * r, 1.0f);
        });
    for (const uint32_t a : {0x826FA9F0u, 0x826FAA48u, 0x824B72C0u, 0x824B7378u}) {
      fake(a, [this, a](PPCContext& c, uint8_t*) { shader_calls.push_back({a, r32(c.r4)}); });
    }
    put_u32(0x83DC4F30, kDevice);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820021F0, 0.5f);  // ring step
    put_f32(0x823EB9B8, 2.0f);
    put_f32(0x823EB8BC, 100.0f);
    // The word at 8 is the one that reaches the bind call in r5, the word at 20 is the period, and
    // the word at 24 advances when the channel is due.
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t channel = pool::kChannels + 28 * k;
      put_u32(channel + 4, 3);
      put_u32(channel + 8, 10 + k);
      put_u32(channel + 20, k + 1);  // periods 1, 2, 3, 4
    }
  }
  void run() {
    ctx.r3 = kObject;
    sub_825ECBE8(ctx, base);
  }
  // Called at probe time, so a test can replace it after SetUp.
  std::function<bool(int)> water_at_probe = [](int) { return false; };
  int probes = 0;
  std::vector<uint32_t> binds;
  std::vector<std::pair<uint32_t, uint32_t>> shader_calls;
};

TEST_F(PoolsideShadingTest, ChannelsAdvanceOnTheirPeriodsAndNothingRunsWhilePaused) {
  put_u32(kObject + 44, 6);  // a multiple of 1, 2 and 3, not of 4
  put_u32(0x82E2DD3C, 1);
  run();
  EXPECT_EQ(probes, 0);
  EXPECT_TRUE(binds.empty());
  put_u32(0x82E2DD3C, 0);
  run();
  // The fourth channel is left out because 6 mod 4 is 2; its word at 24 stays 0 while the others
  // go to 1.
  EXPECT_EQ(binds, (std::vector<uint32_t>{10, 11, 12}));
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(pool::kChannels + 28 * k + 24), k < 3 ? 1u : 0u);
  EXPECT_EQ(probes, 64);
}

TEST_F(PoolsideShadingTest, WaterProbeSetsTheFlagUnlessOverriddenAndTheWaveConstant) {
  struct Case {
    int water_from;  // first probe number in water; 0 = none
    uint32_t override_word;
    uint32_t flag;
    float wave;
  };
  // The wave follows sin(2 x distance) + 1 with a ring step of 0.5, so the third probe gives
  // distance 2 x 0.5 = 1. That equals the value for no water at all, and only the flag tells those
  // two rows apart.
  const Case cases[] = {
      {1, 0, 1, 1.0f},                   // the centre itself: sin(0) + 1
      {3, 0, 1, std::sin(2.0f) + 1.0f},  // j = 2: distance 1
      {0, 0, 0, std::sin(2.0f) + 1.0f},  // none: m stays 1
      {1, 1, 0, 1.0f},                   // overridden; the distance still counts
  };
  for (const Case& c : cases) {
    probes = 0;
    shader_calls.clear();
    // The 64 probes come in runs of eight, each starting at the centre; the modulo turns the
    // running count into a position from 1 to 8 within its run.
    water_at_probe = [&c](int p) { return c.water_from != 0 && (p - 1) % 8 + 1 >= c.water_from; };
    put_u32(0x834A390C, c.override_word);
    run();
    EXPECT_EQ(u32(0x83984104), c.flag) << c.water_from;
    EXPECT_FLOAT_EQ(f32(kDevice + 1792 + 16 * 101), c.wave) << c.water_from;
    // Bit 38 of the doubleword at the start of the device must be set once the constant is
    // written.
    EXPECT_EQ(u64(kDevice) & 0x0000004000000000ull, 0x0000004000000000ull);
    ASSERT_EQ(shader_calls.size(), 4u);
    EXPECT_EQ(shader_calls[0], (std::pair<uint32_t, uint32_t>{0x826FA9F0, 64}));
    EXPECT_EQ(shader_calls[1], (std::pair<uint32_t, uint32_t>{0x826FAA48, 64}));
  }
}

TEST_F(PoolsideShadingTest, LightPairFollowsThePlayingEventsId) {
  put_f32(0x823EC61C, 7.0f);  // A of event 4
  put_f32(0x821CE398, 3.0f);  // A of the others
  std::vector<std::pair<float, float>> pairs;
  // Replaces the recorder from SetUp for this address, because here the two float arguments matter
  // and not r4.
  fake(0x824B7378, [&](PPCContext& c, uint8_t*) {
    pairs.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
  });
  struct Case {
    uint8_t active, mode;
    uint16_t id;
    float b, a;
  };
  // Id 37 gives the zero pair with mode 2 but the ordinary (1, 3) when neither the flag nor the
  // mode is set, so the id alone does not decide. Ids 3, 5 and 213 are neighbours of the special
  // ones and must stay ordinary.
  const Case cases[] = {{1, 0, 4, 1, 7},   {0, 2, 37, 0, 0}, {1, 0, 212, 0, 0}, {1, 0, 5, 1, 3},
                        {1, 0, 213, 1, 3}, {0, 0, 37, 1, 3}, {1, 0, 3, 1, 3}};
  for (const Case& c : cases) {
    pairs.clear();
    put_u8(0x833B4C68, c.active);
    put_u8(0x833B851B, c.mode);
    put_u16(0x833B4C6E, c.id);
    run();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0], (std::pair<float, float>{c.b, c.a})) << c.id;
  }
}

}  // namespace
}  // namespace velra::test
