// The pose stage of an active racer's effects: angles from the body axes,
// speeds and attachment points, the camera distance, the wrapped distance
// sum, the countdowns and ticks, and the hull strips' probes and chains.
#include <cmath>

#include "effect_stage_fixture.h"

namespace velra::test {
namespace {

class RacerEffectPoseTest : public EffectStageFixture {
 protected:
  void SetUp() override {
    EffectStageFixture::SetUp();
    put_f32(0x823EB94C, 1000.0f);  // radians to 16-bit angle
    put_f32(0x821CE308, 0.99f);    // forward y limits of the heading
    put_f32(0x823EC45C, -0.99f);
    put_f32(0x8228B9B0, -0.9f);  // acos arguments below take the low double
    put_f64(0x823EB878, -0.25);
    put_f64(0x823EB870, 0.25);
    put_f32(0x8228A5C0, 0.5f);  // hull value threshold
    put_f32(0x821CD7CC, 0.25f);
    put_f32(0x821CD708, -1.5f);
    put_f32(0x821E3040, 2.0f);
    put_f32(0x821CE8EC, 0.5f);
    put_f32(0x821E2778, 3.0f);
    put_f32(0x821CB0B8, 3.6f);
    put_f32(0x821CE7D4, 12.0f);  // wrap limit of the distance sum
    put_f32(0x8228BBA8, 0.75f);
    put_f32(0x823EC458, 0.01f);
    prepare_record();
    place_body(kYawed);
  }
  void run() {
    ctx.r3 = record_address();
    sub_8264CAA0(ctx, base);
  }
  uint32_t at(uint32_t offset) const { return record_address() + offset; }

  // Level, heading atan2(0.6, 0.8), at (5, 2, 7).
  static constexpr float kYawed[4][4] = {
      {0.8f, 0, -0.6f, 0}, {0, 1, 0, 0}, {0.6f, 0, 0.8f, 0}, {5, 2, 7, 1}};
};

TEST_F(RacerEffectPoseTest, HeadingAndBankComeFromTheBodyAxes) {
  const float c = std::cos(0.5003f), s = std::sin(0.5003f);
  struct Case {
    const char* name;
    float rows[4][4];
    int16_t heading, bank;
  };
  const Case cases[] = {
      // Row 0 of half length: acos(0.5).
      {"yawed", {{0.4f, 0, -0.3f, 0}, {0, 1, 0, 0}, {0.6f, 0, 0.8f, 0}, {0, 0, 0, 1}}, 643, 1047},
      {"rolled left", {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0, 500},
      {"rolled right", {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0, -500},
      // Straight up: heading from the negated up axis; down: from the up
      // axis; no bank either way.
      {"nose up", {{1, 0, 0, 0}, {-0.6f, 0, -0.8f, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}, 643, 0},
      {"nose down", {{1, 0, 0, 0}, {0.6f, 0, 0.8f, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}, 643, 0},
      // acos arguments at or above K1 take the high double (0.25), those
      // below the lowest bound the low double (-0.25).
      {"at one", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0, 1318},
      {"reversed", {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0, 1823},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    place_body(k.rows);
    run();
    EXPECT_EQ(record().heading, k.heading);
    EXPECT_EQ(record().bank, k.bank);
    EXPECT_FLOAT_EQ(record().side_lean[0], 0.01f * static_cast<float>(k.bank));
    EXPECT_FLOAT_EQ(record().side_lean[1], -0.01f * static_cast<float>(k.bank));
  }
}

TEST_F(RacerEffectPoseTest, PoseSpeedsAndAttachmentPointsFollowTheBody) {
  const uint32_t body_address = rig_address(kRacer);
  put_vec(body_address + 96, 4, -2, 3, 0.5f);
  body().horizontal_speed = 7.0f;
  body().hull_value = 0.25f;  // below the threshold: the time runs on
  record().low_hull_time = 1.5f;
  run();

  JetRacerEffects& r = record();
  for (uint32_t k = 0; k < 16; ++k)
    EXPECT_EQ(u32(at(128) + 4 * k), u32(body_address + 160 + 4 * k));
  const float rotation[16] = {0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 0, 0, 0, 1};
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(r.rotation[k], rotation[k]) << k;
    EXPECT_EQ(r.side_rotation[k], rotation[k]) << k;
  }
  expect_vec(at(16), 5, 2, 7, 1);
  expect_vec(at(32), 4, 0, 3, 0.5f);
  EXPECT_FLOAT_EQ(r.sink_speed, 2.0f);
  expect_vec(at(320), 0.6f, 0, 0.8f, 1);
  EXPECT_FLOAT_EQ(r.speed, 5.0f);
  expect_vec(at(256), 0.8f, 0, 0.6f, 0.1f);
  EXPECT_FLOAT_EQ(r.display_speed, 18.0f);
  EXPECT_FLOAT_EQ(r.alignment, 0.96f);
  EXPECT_FLOAT_EQ(r.forward_speed, 4.8f);
  // Side axes (+-1, 0, 0, 1) through the rotation; only side 0 faces the motion.
  expect_vec(at(336), 0.8f, 0, -0.6f, 1);
  expect_vec(at(352), -0.8f, 0, 0.6f, 1);
  EXPECT_FLOAT_EQ(r.side_velocity[0], 1.4f);
  EXPECT_FLOAT_EQ(r.side_velocity[1], -1.4f);
  EXPECT_FLOAT_EQ(r.side_speed[0], 5.0f * 0.28f);
  EXPECT_EQ(r.side_speed[1], 0.0f);
  // Spray point: (0, 0.25, -1.5, 1) through the rotation, plus the position.
  expect_vec(at(432), 4.1f, 2.25f, 5.8f, 2);
  expect_vec(at(448), 6.1f, 2.25f, 7.3f, 2.25f);
  const float n = std::sqrt(0.81f + 0.0625f + 1.44f);
  expect_vec(at(464), -0.9f / n, 0.25f / n, -1.2f / n, 1 / n);
  EXPECT_FLOAT_EQ(r.spray_level, 21.0f);
  EXPECT_FLOAT_EQ(r.low_hull_time, 2.5f);
  expect_vec(at(496), 6.2f, 2.25f, 8.6f, 0.75f);

  body().hull_value = 0.5f;  // not below: the time starts again
  run();
  EXPECT_EQ(record().low_hull_time, 0.0f);
}

TEST_F(RacerEffectPoseTest, ASlowRacerHasNoDirectionAndNoSideSpeed) {
  put_vec(rig_address(kRacer) + 96, 0.0005f, 3, 0, 0);
  put_vec(at(256), 9, 9, 9, 9);
  run();
  EXPECT_FLOAT_EQ(record().speed, 0.0005f);
  expect_vec(at(256), 0, 0, 0, 0);
  EXPECT_EQ(record().side_speed[0], 0.0f);
  EXPECT_EQ(record().alignment, 0.0f);
}

TEST_F(RacerEffectPoseTest, CameraDistanceNeedsASlotInUse) {
  constexpr uint32_t kSlots = 0x40100000;
  put_u32(0x839BC490, kSlots);
  for (uint32_t slot : {2u, 8u}) {
    put_u32(kSlots + 4144 * slot + 3620, 1);
    put_vec(kSlots + 4144 * slot + 192, 8, 2, 11, 1);  // 5 from (5, 2, 7)
  }
  struct Case {
    uint32_t slot;
    bool in_use;
    float distance;
  };
  const float from_origin = std::sqrt(78.0f);
  const Case cases[] = {{2, true, 5.0f},
                        {2, false, from_origin},
                        {8, true, from_origin},
                        {0xFFFFFFFF, true, from_origin}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    put_u32(0x839BC4B8, c.slot);
    put_u32(kSlots + 4144 * 2 + 3620, c.in_use ? 1 : 0);
    run();
    EXPECT_FLOAT_EQ(record().camera_distance, c.distance);
  }
}

TEST_F(RacerEffectPoseTest, DistanceSumWrapsToItsLastDecimalUnit) {
  struct Case {
    float sum, x, distance, expected;
  };
  // The reference position is the origin; the racer is at (x, 2, 0).
  const Case cases[] = {
      {0.0f, 23.5f, 23.5f, 3.5f},      // 23.5 wraps to 3.5
      {5.0f, 6.25f, 6.25f, 11.25f},    // below the limit: kept
      {9.75f, 2.25f, 2.25f, 2.0f},     // at the limit 12: wraps to 2
      {1.0f, 0.01f, 0.0001f, 1.0001f}  // a square not above epsilon is taken as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {c.x, 2, 0, 1}};
    place_body(rows);
    record().distance_sum = c.sum;
    run();
    EXPECT_FLOAT_EQ(record().distance, c.distance);
    EXPECT_FLOAT_EQ(record().distance_sum, c.expected);
    EXPECT_EQ(record().reference.x, 0.0f);  // not refreshed while active
  }
}

TEST_F(RacerEffectPoseTest, CountdownsAndTicksAdvanceUnlessPaused) {
  JetRacerEffects& r = record();
  r.countdown[0] = 5;
  r.countdown[1] = 1;
  r.ticks = 7;
  r.both_up_ticks = 4;
  r.strips[0].probe_a.above[0] = 1;
  r.strips[0].probe_a.above[1] = 1;
  place_flat_water(base, 0, 100.0f);
  run();  // 2 ticks a frame
  EXPECT_EQ(r.countdown[0], 3);
  EXPECT_EQ(r.countdown[1], -1);
  EXPECT_EQ(r.previous_ticks, 7);
  EXPECT_EQ(r.ticks, 9);
  EXPECT_EQ(r.both_up_ticks, 6);

  run();  // an expired countdown stays; sampling at tick 9 sets both flags 0
  EXPECT_EQ(r.countdown[0], 1);
  EXPECT_EQ(r.countdown[1], -1);
  EXPECT_EQ(r.both_up_ticks, 8);
  run();
  EXPECT_EQ(r.both_up_ticks, 0);
  EXPECT_EQ(r.countdown[0], -1);

  // Paused: countdowns, ticks and strips hold; the pose is still refreshed.
  kPauseByte(base) = 1;
  r.countdown[0] = 4;
  const int32_t ticks = r.ticks;
  put_vec(at(512 + 48), 9, 9, 9, 9);
  r.heading = 1;
  run();
  EXPECT_EQ(r.countdown[0], 4);
  EXPECT_EQ(r.ticks, ticks);
  EXPECT_EQ(r.heading, 643);
  expect_vec(at(512 + 48), 9, 9, 9, 9);
}

TEST_F(RacerEffectPoseTest, StripProbesAndChainsArePlacedOnBothSides) {
  const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 20, 1}};
  place_body(rows);
  constexpr uint32_t kTemplate = 0x40200000, kChain0 = 0x40210000, kChain1 = 0x40210040;
  put_vec(kTemplate, 1.5f, 0.25f, -1, 0);
  put_vec(kTemplate + 16, 2.5f, 0.75f, -2, 0);
  JetSideStrip& strip = record().strips[0];
  strip.points_template = kTemplate;
  strip.chain[0] = kChain0;
  strip.chain[1] = kChain1;
  strip.point_count = 4;
  strip.end_lift = 0.5f;
  strip.item[0] = 12;
  strip.item[1] = 13;
  put_vec(record_address() + 512 + 32, 1, 2, 3, 0);      // probe A
  put_vec(record_address() + 512 + 96, -1, 0.5f, 2, 0);  // probe B
  strip.probe_a.above[0] = 1;
  strip.probe_a.above[1] = 0;
  put_vec(effect_item_address(12) + 272, 1, 1, 1, 1);
  put_vec(effect_item_address(12) + 288, 2, 2, 2, 2);
  put_vec(effect_item_address(13) + 272, 3, 3, 3, 3);
  put_vec(effect_item_address(13) + 288, 4, 4, 4, 4);
  // The water of surface 0 in buffer 1 ((4 + 1) mod 2) stands at 3 from
  // x = 10 on, along the probes' rows z 22 to 23; at 1 everywhere else.
  put_u32(kWaterBufferIndex.address, 4);
  place_water_buffer(base, 0, 1, 3.0f, 1.0f, 10.0f, 22.0f, 1e30f, 23.0f);
  record().ticks = 3;
  run();

  const uint32_t s = record_address() + 512;
  expect_vec(s + 48, 11, 2, 23, 2);  // probe A, side 0 and side 1 (x mirrored)
  expect_vec(s + 64, 9, 2, 23, 2);
  expect_vec(s + 112, 9, 0.5f, 22, 2);
  expect_vec(s + 128, 11, 0.5f, 22, 2);
  EXPECT_EQ(strip.probe_a.previous[0], 1);
  EXPECT_EQ(strip.probe_a.previous[1], 0);
  EXPECT_EQ(strip.probe_a.above[0], 0);  // 2 is under 3
  EXPECT_EQ(strip.probe_a.above[1], 1);  // 2 is over 1
  EXPECT_EQ(strip.probe_b.above[0], 0);
  EXPECT_EQ(strip.probe_b.above[1], 0);

  expect_vec(kChain0, 1, 1.5f, 1, 1);
  expect_vec(kChain0 + 16, 11.5f, 0.25f, 19, 2);
  expect_vec(kChain0 + 32, 12.5f, 0.75f, 18, 2);
  expect_vec(kChain0 + 48, 2, 2.5f, 2, 2);
  expect_vec(kChain1, 3, 3.5f, 3, 3);
  expect_vec(kChain1 + 16, 8.5f, 0.25f, 19, 2);
  expect_vec(kChain1 + 48, 4, 4.5f, 4, 4);

  // Off the sampling tick the flags hold and the water is not asked: the
  // water risen over every probe changes none of them.
  place_flat_water(base, 0, 100.0f);
  record().ticks = 4;
  put_vec(record_address() + 512 + 32, 2, 2, 3, 0);
  run();
  expect_vec(s + 48, 12, 2, 23, 2);
  EXPECT_EQ(strip.probe_a.above[1], 1);
  EXPECT_EQ(strip.probe_a.previous[0], 1);
}

}  // namespace
}  // namespace velra::test
