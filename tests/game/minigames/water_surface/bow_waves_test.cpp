// The bow-wave producers: strength at the racer's place, countdown and the
// fronts they emit into list B.
#include <cmath>
#include <numbers>

#include "wave_producer_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kProducer = kBowProducers + 32;  // producer 1
constexpr uint32_t kListB = 0x834F55A8;
constexpr uint32_t kParamsB = 0x834F4928;
constexpr uint32_t kLine = 0x82B49000;
constexpr uint32_t kPolyline = 0x82B49100;
constexpr float kPi = std::numbers::pi_v<float>;

class BowWavesTest : public WaveProducerFixture {
 protected:
  void SetUp() override {
    WaveProducerFixture::SetUp();
    // Course 2's line: the polyline (0, 0) - (10, 0), point (100, 200),
    // strength factor 2.
    water_header(base).course = 2;
    put_u32(kCourseTable + 40 + 8, kLine);
    put_u32(kLine, kPolyline);
    put_u32(kLine + 4, 2);
    put_f32(kLine + 8, 100.0f);
    put_f32(kLine + 12, 200.0f);
    put_f32(kLine + 16, 2.0f);
    put_f32(kPolyline + 8, 10.0f);

    put_f32(0x820BD90C, 0.5f);   // half
    put_f32(0x823EB93C, 2.0f);   // rooted above
    put_f32(0x821E2778, 20.0f);  // far distance
    put_f64(0x823EB930, 0.75);   // far value
    put_f32(0x821CE4BC, 4.0f);   // distance scale, speed base
    put_f32(0x821CB190, 2.0f);   // speed spread
    put_f32(0x821CE610, 10.0f);  // crest base
    put_f32(0x821CD504, 8.0f);   // crest spread, reach per unit float
    put_f32(0x821CE6D4, 3.0f);
    put_f32(0x82E71FE4, 0.125f);
    put_f32(0x82064468, 4.0f);
    put_f32(0x82194838, 1.0f);
    put_f32(0x821CD50C, 0.5f);
    put_f32(0x821CD510, 2.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x821E277C, 5.0f);
    put_f32(0x821E2DBC, 6.0f);
    put_f32(0x821CE354, 1.0f);
    put_f32(0x823EC2B8, 4.0f);
    put_f32(0x821CB16C, 8.0f);  // side base, countdown base
    put_f32(0x821E0854, kPi);   // turn per unit float
    put_f32(0x821CD518, 6.0f);
    put_f32(0x823EC2BC, 4.0f);
    put_f32(0x821CD520, 3.0f);
    put_f32(0x823EC2B4, 2.0f);
    put_f32(0x821CE4C0, 2.0f);  // countdown speed
    put_f32(0x821CE4A4, 4.0f);  // countdown scale
    put_f32(kCrowdingWeights + 8, 0.75f);

    put_u32(kProducer + 12, kListB);
    put_u32(kProducer + 16, kParamsB);
    put_u32(kProducer + 20, 3);
    for (uint32_t j = 0; j < 3; ++j) {
      put_u32(kListB + 124 * j, j);
      put_u32(kListB + 124 * j + 20, 4 - 2 * j);  // timers 4, 2, 0
      put_u32(kListB + 124 * j + 44, kParamsB + 40 * j);
    }
    park_sources(kListB, 3);
    // The course-side line z = 2: strength factor 3.5 on its right (z below
    // 2), 5 on its left.
    put_f32(0x82B4856C, 0.0f);
    put_f32(0x82B48570, 2.0f);
    put_f32(0x82B48574, 1.0f);
    put_f32(0x82B48578, 2.0f);
    put_f32(0x82B48564, 5.0f);
    put_f32(0x82B48568, 3.5f);
  }
  void put_producer(int32_t racer, int32_t countdown) {
    put_u32(kProducer, static_cast<uint32_t>(racer));
    put_u32(kProducer + 24, static_cast<uint32_t>(countdown));
  }
  void step() {
    ctx.r3 = kProducer;
    sub_826580F0(ctx, base);
  }
  int32_t countdown() const { return static_cast<int32_t>(u32(kProducer + 24)); }
  float strength() const { return f32(kProducer + 28); }
};

// Racer 2 at (4, z) lies |z| from the course line; weight 0.75, course
// factor 2. The countdown does not run out, so nothing is drawn or emitted.
TEST_F(BowWavesTest, StrengthFollowsTheDistanceToTheCourseLine) {
  struct Case {
    int32_t racer;
    float z, strength;
  };
  const Case cases[] = {
      {2, -1.0f, 4.0f * 0.75f * 2},    // squared distance 1, not rooted
      {2, -9.0f, 36.0f * 0.75f * 2},   // 81 rooted: 9
      {2, -25.0f, 3.0f * 0.75f * 2},   // 25 from the far distance on: 0.75 x 4
      {2, -0.125f, 0.5f * 0.75f * 2},  // 0.0625 raised to the half
      {-1, -1.0f, 0.5f * 2},           // a course source: the half
      {9, -1.0f, 0.5f * 2},            // no such racer: a course source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    put_producer(c.racer, 10);
    put_racer_vec(2, 208, 4.0f, 1.5f, c.z);
    queue_words({});
    step();
    EXPECT_EQ(strength(), c.strength);
    EXPECT_EQ(countdown(), 7);
  }
  EXPECT_EQ(words_drawn(), 0u);
  EXPECT_TRUE(restarted(kListB, 3).empty());
}

TEST_F(BowWavesTest, APausedProducerKeepsItsCountdownAndStrength) {
  put_producer(2, 1);
  put_f32(kProducer + 28, 9.0f);
  put_racer_vec(2, 208, 4.0f, 1.5f, -1.0f);
  kWaterPause(base) = 1;
  queue_words({});
  step();
  EXPECT_EQ(countdown(), 1);
  EXPECT_EQ(strength(), 9.0f);
  EXPECT_EQ(words_drawn(), 0u);
  EXPECT_TRUE(restarted(kListB, 3).empty());
}

// Racer 2 at (4, -1) (strength 6), speed 7, forward (0, 5, 2) (flattened to
// (0, 0, 1)), up component 0.25, velocity length 4. The countdown runs out
// (2 - 3): the slot with timer 0 (slot 2) gets a front.
TEST_F(BowWavesTest, AnExpiredRacerProducerEmitsAFrontAroundTheBow) {
  put_producer(2, 2);
  put_racer_vec(2, 208, 4.0f, 1.5f, -1.0f);
  put_f32(game::watercraft::rig_address(2) + 60, 7.0f);
  put_racer_vec(2, 192, 0.0f, 5.0f, 2.0f);
  put_f32(game::watercraft::rig_address(2) + 180, 0.25f);
  put_racer_vec(2, 96, 0.0f, 0.0f, 4.0f);
  put_u32(kParamsB + 80, 0xFFFFFFFF);
  queue_words({
      0x80000000, 1,  // speed: r = 0.5 (weight 0.75), minus
      0x40000000, 2,  // crest: r = 0.25 (weight 0.4375), plus
      0x80000000,     // reach: r1 = 0.5
      0x40000000,     // side: r2 = 0.25
      0xC0000000,     // turn of the side: r3 = 0.75
      0x80000000,     // run: r = 0.5
      0x40000000,     // turn of the run: 0.25
      0x80000000,     // the restart's strength: r = 0.5
      0xC0000000,     // countdown: 0.75
  });
  step();

  const uint32_t w = kParamsB + 80;
  EXPECT_EQ(u32(w), 0u);
  EXPECT_EQ(f32(w + 4), 4.0f - 2.0f * 0.75f);
  EXPECT_EQ(f32(w + 8), 10.0f + 8.0f * 0.4375f);
  // g = (7 - 3) x 0.125 = 0.5; x = (0.5 x 4 + 1) x 6 = 18.
  EXPECT_EQ(f32(w + 12), 9.0f);
  EXPECT_EQ(f32(w + 16), 36.0f);
  EXPECT_EQ(f32(w + 20), 1.0f);
  // Ahead: (7 - 5) x 0.25 x 6 + 1 + 8 x 0.5 = 8 along forward; sideways: 9
  // (0.25 x 4 + 8) turned by 0.75 pi; the run (0, 4) turned by pi / 4.
  const float side = 9.0f * std::sqrt(0.5f);
  const float run = 4.0f * std::sqrt(0.5f);
  EXPECT_NEAR(f32(w + 24), 4.0f + side, 1e-4);
  EXPECT_NEAR(f32(w + 28), -1.0f + 8.0f - side, 1e-4);
  EXPECT_NEAR(f32(w + 32), 4.0f + side + run, 1e-4);
  EXPECT_NEAR(f32(w + 36), -1.0f + 8.0f - side + run, 1e-4);

  // Slot 2 restarts from this record, with the course factor where the
  // front starts (3.5: z near 0.6; its end, z near 3.5, lies on the 5 side):
  // (9 + 0.5^3 x (36 - 9)) x 3.5.
  const auto fronts = restarted(kListB, 3);
  ASSERT_EQ(fronts.size(), 1u);
  EXPECT_EQ(fronts[0].source, kListB + 248);
  EXPECT_EQ(fronts[0].start[0], f32(w + 24));
  EXPECT_EQ(fronts[0].start[1], f32(w + 28));
  EXPECT_EQ(fronts[0].end[0], f32(w + 32));
  EXPECT_EQ(fronts[0].end[1], f32(w + 36));
  EXPECT_EQ(fronts[0].crest_length, f32(w + 8));
  EXPECT_EQ(fronts[0].strength, 12.375f * 3.5f);
  // n = trunc(0.75 x 4 + 8) = 11, shortened by 2 / 4: 3 x trunc(5.5).
  EXPECT_EQ(countdown(), 15);
  EXPECT_EQ(words_drawn(), 11u);
  EXPECT_TRUE(others.empty());
}

// A course source starts its fronts around the course point. Its countdown
// is not scaled by any racer's speed: the vector one record before the
// first racer stays unread.
TEST_F(BowWavesTest, ACourseSourceStartsAroundTheCoursePoint) {
  put_producer(-1, 0);
  put_racer_vec(2, 208, 4.0f, 1.5f, -1.0f);
  put_f32(game::watercraft::rig_address(0) - 736 + 96, 100.0f);
  queue_words({
      0x80000000, 0,  // speed: weight 0.75, plus
      0x40000000, 1,  // crest: weight 0.4375, minus
      0x80000000,     // offset: 6 + 0.5 x 4 = 8
      0x40000000,     // its turn: pi / 4
      0xC0000000,     // run: 3 + 0.75 x 2 = 4.5
      0x00000000,     // its turn: 0
      0x80000000,     // the restart's strength: r = 0.5
      0xC0000000,     // countdown: 0.75
  });
  step();

  EXPECT_EQ(strength(), 1.0f);
  const uint32_t w = kParamsB + 80;  // slot 2 (timer 0)
  EXPECT_EQ(f32(w + 4), 4.0f + 2.0f * 0.75f);
  EXPECT_EQ(f32(w + 8), 10.0f - 8.0f * 0.4375f);
  EXPECT_EQ(f32(w + 12), 0.5f);
  EXPECT_EQ(f32(w + 16), 2.0f);
  const float offset = 8.0f * std::sqrt(0.5f);
  EXPECT_NEAR(f32(w + 24), 100.0f + offset, 1e-4);
  EXPECT_NEAR(f32(w + 28), 200.0f + offset, 1e-4);
  EXPECT_NEAR(f32(w + 32), 100.0f + offset, 1e-4);
  EXPECT_NEAR(f32(w + 36), 200.0f + offset + 4.5f, 1e-4);
  // Both ends lie left of the course-side line (factor 5):
  // (0.5 + 0.5^3 x 1.5) x 5.
  const auto fronts = restarted(kListB, 3);
  ASSERT_EQ(fronts.size(), 1u);
  EXPECT_EQ(fronts[0].source, kListB + 248);
  EXPECT_EQ(fronts[0].start[1], f32(w + 28));
  EXPECT_EQ(fronts[0].end[1], f32(w + 36));
  EXPECT_EQ(fronts[0].strength, 0.6875f * 5.0f);
  EXPECT_EQ(countdown(), 33);
  EXPECT_EQ(words_drawn(), 10u);
}

// Without strength, or when the slot found names no parameter record of the
// list, nothing is restarted; the countdown is set anew all the same.
TEST_F(BowWavesTest, AnExpiredProducerThatCannotEmitStillResetsItsCountdown) {
  struct Case {
    const char* name;
    float course_strength;
    int32_t slot_word;
  };
  const Case cases[] = {{"no strength", 0.0f, 2}, {"unused slot", 2.0f, -1}, {"slot 3", 2.0f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_f32(kLine + 16, c.course_strength);
    put_u32(kListB + 248, static_cast<uint32_t>(c.slot_word));
    put_producer(-1, 0);
    const auto params = bytes(kParamsB - 40, 40 * 5);
    queue_words({0xC0000000});
    step();
    EXPECT_EQ(countdown(), 33);
    EXPECT_EQ(words_drawn(), 1u);
    EXPECT_EQ(bytes(kParamsB - 40, 40 * 5), params);
  }
  EXPECT_TRUE(restarted(kListB, 3).empty());
}

}  // namespace
}  // namespace velra::test
