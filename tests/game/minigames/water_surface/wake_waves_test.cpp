// The wake producers: strength from the forward speed, the two arms and
// their gate, and the countdown.
#include <numbers>
#include <utility>

#include "trig_constants.h"
#include "wave_producer_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kProducer = kWakeProducers + 28;  // racer 1's
constexpr uint32_t kGroup = 0x834F8150 + 2480;
constexpr uint32_t kParams = 0x834F7E08 + 40;
constexpr float kHalfTurn = std::numbers::pi_v<float> / 2;

class WakeWavesTest : public WaveProducerFixture {
 protected:
  void SetUp() override {
    WaveProducerFixture::SetUp();
    place_scalar_sine_cosine(base);  // for the rotation builder
    put_f32(0x821CB62C, 10.0f);      // speed threshold
    put_f32(0x821CE4D0, 0.25f);
    put_f32(0x821CD6D4, 2.0f);
    put_f32(0x821CE03C, 3.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 0.875);
    put_f32(0x823EB96C, 1.0f);   // gate scale
    put_f32(0x8228AD4C, -1.0f);  // first arm while above
    put_f32(0x821E2778, 1.0f);   // second arm while below
    put_f32(0x821CE3C0, 6.0f);
    put_f32(0x821CB0B8, 2.0f);
    put_f32(0x821CD5E0, 9.0f);
    put_f32(0x821CD5E4, 4.0f);
    put_f32(0x823EC2AC, 4.0f);   // set-back per speed ratio
    put_f32(0x821CD578, -3.0f);  // set-back
    put_f32(0x82200B94, 1.0f);   // first arm: offset, run, angle
    put_f32(0x821CE610, 5.0f);
    put_f32(0x823EC2A8, 0.0f);
    put_f32(0x823EBA70, -1.0f);  // second arm
    put_f32(0x821CE034, 2.0f);
    put_f32(0x823EC2B0, kHalfTurn);
    put_f32(0x821CE4A4, 1.5f);  // restart factor
    put_f32(0x821CE354, 4.5f);  // countdown units
    // The restart: half wavelength 0.5, travel time = way / speed, 16 ticks
    // per unit of time.
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CD4B0, 1.0f);
    put_f32(0x821CB16C, 16.0f);

    put_u32(kProducer + 4, 1);
    put_u32(kProducer + 8, kGroup);
    put_u32(kProducer + 12, kParams);
    put_u32(kProducer + 16, 3);
    for (uint32_t j = 0; j < 3; ++j) {
      put_u32(kGroup + 124 * j, j);
      put_u32(kGroup + 124 * j + 44, kParams);
    }
    put_u32(game::watercraft::kRacerPresent + 4, 1);
    put_racer(12.0f, 1.0f);
    put_racer_vec(1, 144, 0.0f, kHalfTurn, 0.0f);  // heading a quarter turn, gate 0
    put_racer_vec(1, 208, 50.0f, 0.0f, 60.0f);
    reset_group();
  }
  // Slot 1 has no time left, slots 0 and 2 five ticks; none is running.
  void reset_group() {
    for (uint32_t j = 0; j < 3; ++j) put_u32(kGroup + 124 * j + 20, j == 1 ? 0 : 5);
    park_sources(kGroup, 3);
  }
  void put_racer(float speed, float forward) {
    put_f32(game::watercraft::rig_address(1) + 60, speed);
    put_f32(game::watercraft::rig_address(1) + 716, forward);
  }
  void step(int32_t countdown) {
    put_u32(kProducer + 20, static_cast<uint32_t>(countdown));
    ctx.r3 = kProducer;
    sub_82658740(ctx, base);
  }
  int32_t countdown() const { return static_cast<int32_t>(u32(kProducer + 20)); }
  float strength() const { return f32(kProducer + 24); }
};

TEST_F(WakeWavesTest, StrengthGrowsWithTheForwardSpeedAboveTheThreshold) {
  struct Case {
    float speed, forward, strength;
  };
  const Case cases[] = {
      {12.0f, 0.0f, 0.0f},  // not moving forward
      {12.0f, -1.0f, 0.0f},
      {8.0f, 1.0f, 0.0f},              // below the threshold
      {10.0f, 1.0f, 2.0f},             // at it: ratio 0
      {12.0f, 1.0f, 0.125f + 2.0f},    // ratio 0.5
      {20.0f, 1.0f, 0.21875f + 2.0f},  // ratio 2.5 taken as the high double
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    put_f32(kProducer + 24, 99.0f);
    put_racer(c.speed, c.forward);
    queue_words({});
    step(10);
    EXPECT_EQ(strength(), c.strength);
    EXPECT_EQ(countdown(), 7);
    EXPECT_EQ(words_drawn(), 0u);
  }
}

TEST_F(WakeWavesTest, ADormantProducerChangesNothing) {
  struct Case {
    const char* name;
    uint8_t pause;
    uint32_t active;
    int32_t racer;
  };
  const Case cases[] = {{"paused", 1, 1, 1}, {"inactive", 0, 0, 1}, {"no racer", 0, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kWaterPause(base) = c.pause;
    put_u32(game::watercraft::kRacerPresent + 4, c.active);
    put_u32(kProducer + 4, static_cast<uint32_t>(c.racer));
    put_f32(kProducer + 24, 99.0f);
    queue_words({});
    step(1);
    EXPECT_EQ(strength(), 99.0f);
    EXPECT_EQ(countdown(), 1);
    EXPECT_EQ(words_drawn(), 0u);
  }
  EXPECT_TRUE(restarted(kGroup, 3).empty());
}

// Speed ratio 0.5 (strength 2.125), gate value 0: both arms, the first one
// first, into the group's slot with no time left; the restart gives that one
// 10 ticks, so the second arm takes slot 0 (5 ticks left, the earliest of the
// least). With the craft turned a quarter turn, (x, z) in craft space lies at
// (z, -x) in the world. Each restart draws r = 0.5: strength (4.25 + 0.5^3 x
// (6.375 - 4.25)) x 1.5.
TEST_F(WakeWavesTest, AnExpiredProducerEmitsBothArmsAndSetsANewCountdown) {
  put_u32(kParams, 0xFFFFFFFF);
  queue_words({
      0x80000000, 0,  // first front's speed: weight 0.75, plus
      0x40000000, 1,  // its crest: weight 0.4375, minus
      0x80000000,     // its restart's strength
      0xC0000000, 1,  // second front's speed: weight 0.9375, minus
      0x80000000, 0,  // its crest: plus
      0x80000000,     // its restart's strength
      0x40000000,     // countdown: only drawn
  });
  step(1);

  const auto fronts = restarted(kGroup, 3);
  ASSERT_EQ(fronts.size(), 2u);
  EXPECT_EQ(fronts[0].source, kGroup);
  EXPECT_EQ(fronts[1].source, kGroup + 124);
  for (const Restart& r : fronts) EXPECT_EQ(r.strength, 4.515625f * 1.5f);
  // The group's one record as the second arm left it.
  EXPECT_EQ(u32(kParams), 0u);
  EXPECT_EQ(f32(kParams + 12), 4.25f);
  EXPECT_EQ(f32(kParams + 16), 6.375f);
  EXPECT_EQ(f32(kParams + 20), 1.0f);
  // First arm: V1 = (1, 0, 0.5 x 4 - 3) = (1, 0, -1), its run (5, 0, 0)
  // unturned; speed 6 + 2 x 0.75 over the way of 5: trunc(16 x 5 / 7.5).
  const Restart& first = fronts[1];
  EXPECT_EQ(first.crest_length, 9.0f - 4.0f * 0.4375f);
  EXPECT_NEAR(first.start[0], 49.0f, 1e-5);
  EXPECT_NEAR(first.start[1], 59.0f, 1e-5);
  EXPECT_NEAR(first.end[0], 49.0f, 1e-5);
  EXPECT_NEAR(first.end[1], 54.0f, 1e-5);
  EXPECT_EQ(guest::at<WaveSource>(base, first.source).duration, 10);
  // Second arm: V1 = (-1, 0, -1), its run (2, 0, 0) turned a quarter turn by
  // the arm angle to (0, 0, -2); speed 6 - 2 x 0.9375 over the way of 2:
  // trunc(16 x 2 / 4.125).
  const Restart& second = fronts[0];
  EXPECT_EQ(second.crest_length, 9.0f + 4.0f * 0.75f);
  EXPECT_NEAR(second.start[0], 49.0f, 1e-5);
  EXPECT_NEAR(second.start[1], 61.0f, 1e-5);
  EXPECT_NEAR(second.end[0], 47.0f, 1e-5);
  EXPECT_NEAR(second.end[1], 61.0f, 1e-5);
  EXPECT_EQ(guest::at<WaveSource>(base, second.source).duration, 7);

  EXPECT_EQ(countdown(), 12);  // 3 x trunc(4.5)
  EXPECT_EQ(words_drawn(), 11u);
  EXPECT_TRUE(others.empty());
}

// Gate value = the orientation's third float: the first arm (start z 59)
// runs above -1, the second (start z 61) below 1. A lone front takes slot 1.
TEST_F(WakeWavesTest, TheGateValueChoosesTheArms) {
  struct Case {
    float gate;
    std::vector<std::pair<uint32_t, float>> fronts;  // source, start z
  };
  const Case cases[] = {
      {0.0f, {{kGroup, 61.0f}, {kGroup + 124, 59.0f}}},
      {1.0f, {{kGroup + 124, 59.0f}}},
      {2.0f, {{kGroup + 124, 59.0f}}},
      {-1.0f, {{kGroup + 124, 61.0f}}},
      {-2.0f, {{kGroup + 124, 61.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    reset_group();
    put_f32(game::watercraft::rig_address(1) + 152, c.gate);
    queue_words({0x80000000, 0, 0x40000000, 1, 0x80000000, 0xC0000000, 1, 0x80000000, 0, 0x80000000,
                 0x40000000});
    step(1);
    const auto fronts = restarted(kGroup, 3);
    ASSERT_EQ(fronts.size(), c.fronts.size());
    for (size_t i = 0; i < fronts.size(); ++i) {
      EXPECT_EQ(fronts[i].source, c.fronts[i].first);
      EXPECT_NEAR(fronts[i].start[1], c.fronts[i].second, 1e-5);
    }
    EXPECT_EQ(words_drawn(), 5 * c.fronts.size() + 1);
    EXPECT_EQ(countdown(), 12);
  }
}

TEST_F(WakeWavesTest, WithoutStrengthTheCountdownStillResets) {
  put_racer(12.0f, 0.0f);
  queue_words({0x40000000});
  step(2);
  EXPECT_TRUE(restarted(kGroup, 3).empty());
  EXPECT_EQ(countdown(), 12);
  EXPECT_EQ(words_drawn(), 1u);
}

}  // namespace
}  // namespace velra::test
