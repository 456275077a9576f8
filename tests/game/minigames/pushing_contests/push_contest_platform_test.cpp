// The pushing contest's floating platform: the balance ratio of a
// contestant, the tilt toward the contestants' weight, the creak and the
// heave, and the height of the tilted floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "minigames/pushing_contests/push_contest_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

// Checks three routines that work on the platform's state: sub_8269BDD0 gives a contestant's
// balance ratio, sub_8269B9C8 advances the platform by one frame, and sub_8269C220 gives the floor
// height under a point. In a frame, the weight of contestants on the floor drives two tilt angles,
// the tilt can set off a creak, and a spring moves the platform up and down. Angles, rates, creak
// clock and heave stay in the state between calls, so the cases set what they depend on before
// each step.
constexpr uint32_t kJoints = 0x833B5310;
constexpr float kDefaultBalance = 0.375f;
constexpr float kStepLimit = 0.0625f;

class PushContestPlatformTest : public PushContestFixture {
 protected:
  void SetUp() override {
    PushContestFixture::SetUp();
    // The pad input tests fill this same address with the stick's dead zone, so the two routines
    // share one constant.
    put_f32(0x820BD90C, kDefaultBalance);
    put_f32(0x823EB93C, 0.001f);    // epsilon
    put_f32(0x8228A5C0, 0.5f);      // gain z
    put_f32(0x821CE80C, 0.03125f);  // gain x
    // The bounds are 6 apart, the same as the full turn, so one wrap takes 3.5 to -2.5.
    put_f32(0x82064320, 3.0f);      // wrap high
    put_f32(0x823EB8E8, -3.0f);     // wrap low
    put_f32(0x821E0854, 6.0f);      // full turn
    put_f32(0x82064468, 0.5f);      // rate damping
    put_f32(0x823EC71C, kStepLimit);
    put_f32(0x823EC718, 0.01f);   // creak trigger
    put_f32(0x823EC714, 2.0f);    // loudness gain
    put_f32(0x82289490, 1.5f);    // loudness cap
    put_f32(0x823EBDE4, 0.75f);   // loud threshold
    put_f32(0x821CE540, 0.25f);   // re-trigger margin
    put_f32(0x821CE4BC, 0.5f);    // rise per empty place
    put_f32(0x8228BBA8, 2.0f);    // rest depth
    put_f32(0x821CD7C4, 0.125f);  // stiffness
    put_f32(0x82200800, 0.75f);   // heave damping
    probe.ready({430, 431});
    // A zero here makes the step return without changing the state, so the tests that move the
    // platform need it set.
    set_word(48, 1);
    // Nobody on the floor unless a test says so: no weight offset.
    set_pword(0, 28, 0);
    set_pword(1, 28, 0);
  }
  void put_vec(uint32_t a, float x, float y, float z, float w = 0.0f) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
    put_f32(a + 12, w);
  }
  // Joints lie 2048 bytes apart per contestant. Offsets 240 and 624 are the supports A and B, and
  // 176 is the root.
  void joint(uint32_t i, uint32_t offset, float x, float y, float z) {
    put_vec(kJoints + 2048 * i + offset, x, y, z);
  }
  float balance(uint32_t i) {
    ctx.r3 = kR;
    ctx.r4 = i;
    sub_8269BDD0(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void step(uint32_t sound = 1) {
    ctx.r3 = kR;
    ctx.r4 = sound;
    sub_8269B9C8(ctx, base);
  }
  SoundProbe probe{ctx, base};
};

TEST_F(PushContestPlatformTest, DisabledPlatformChangesNothingNotEvenTheClock) {
  set_word(48, 0);
  set_word(112, 5);
  set_real(80, 0.5f);
  set_real(96, 0.25f);
  set_real(116, 0.5f);
  set_pword(0, 28, 1);
  // The whole 772-byte state is compared, and the seeded clock, angle, rate and heave would all
  // change in an enabled step.
  const std::vector<uint8_t> before = bytes(kR, 772);
  step();
  EXPECT_EQ(bytes(kR, 772), before);
  EXPECT_TRUE(probe.cues().empty());
}

TEST_F(PushContestPlatformTest, BalanceRatio) {
  struct Case {
    const char* name;
    float ax, az, bx, bz, qx, qz;
    float balance;
  };
  const Case cases[] = {
      {"a quarter of the way from B", 4, 2, 0, 2, 1, 2, 0.25f},
      {"the root's height and side offset do not count", 0, 0, 0, 8, 3, 6, 0.25f},
      {"beyond A gives 1", 2, 0, 0, 0, 5, 1, 1.0f},
      {"beyond B gives 0", 2, 0, 0, 0, -5, 1, 0.0f},
      {"supports on one point", 1, 1, 1, 1, 3, 3, kDefaultBalance},
  };
  // The ratio is the root's position along the line from B to A, seen from above and held to 0 to
  // 1. With A at z 0, B at z 8 and the root at (3, 6), it is 2 / 8 = 0.25; the sideways 3 drops
  // out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joint(1, 240, c.ax, 7.0f, c.az);
    joint(1, 624, c.bx, -3.0f, c.bz);
    joint(1, 176, c.qx, 11.0f, c.qz);
    EXPECT_FLOAT_EQ(balance(1), c.balance);
  }
  // The joints are relative to the contestant's joint base.
  joint(0, 240, 4, 0, 0);
  joint(0, 624, 0, 0, 0);
  joint(0, 176, 0, 0, 0);
  put_vec(player(0) + 112, 0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(balance(0), 0.0f);
  put_vec(player(0) + 112, 1.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(balance(0), 0.0f);
  // The base moves supports and root alike, so the ratio depends on the joints alone: 1 of the 4
  // units from B to A gives 0.25.
  joint(0, 176, 1, 0, 0);
  EXPECT_FLOAT_EQ(balance(0), 0.25f);
}

TEST_F(PushContestPlatformTest, TiltMovesAtMostTheStepLimitAFrame) {
  struct Case {
    const char* name;
    float angle, rate;
    float new_angle, new_rate;
  };
  const Case cases[] = {
      {"large error, positive", 0.5f, 0.0f, 0.5f - kStepLimit, 0.25f},
      {"large error, negative", -0.5f, 0.0f, -0.5f + kStepLimit, -0.25f},
      {"rate pushes past the limit", 0.03125f, 0.046875f, 0.03125f - kStepLimit, 0.0390625f},
      {"small step", 0.03125f, 0.015625f, -0.015625f, 0.0234375f},
      {"below epsilon: the angle stays", 0.0005f, 0.0f, 0.0005f, 0.00025f},
      {"wrapped once above the high bound", 3.5f, 0.0f, 3.5f + kStepLimit, -1.25f},
  };
  // With no weight, angle and rate are added, the sum is limited to 0.0625 and subtracted from the
  // angle, and half of the unlimited sum becomes the new rate. For 0.03125 and 0.046875 the sum is
  // 0.078125, so the angle drops by 0.0625 and the rate becomes 0.0390625. The wrap affects the
  // error, not the stored angle.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t angle : {80u, 88u}) {
      const uint32_t rate = angle == 80 ? 96 : 100;
      set_real(80, 0.0f);
      set_real(88, 0.0f);
      set_real(96, 0.0f);
      set_real(100, 0.0f);
      set_real(angle, c.angle);
      set_real(rate, c.rate);
      step();
      EXPECT_FLOAT_EQ(real(angle), c.new_angle);
      EXPECT_FLOAT_EQ(real(rate), c.new_rate);
      EXPECT_EQ(real(angle == 80 ? 88 : 80), 0.0f);
    }
  }
}

TEST_F(PushContestPlatformTest, WeightOnTheFloorDrivesEachAxisByItsGain) {
  // Contestant 0 stands with a quarter of its weight on A: the weight sits at
  // (1, 2) from the centre. Contestant 1 is off the floor.
  set_pword(0, 28, 1);
  joint(0, 240, 4, 1, 2);
  joint(0, 624, 0, 1, 2);
  joint(0, 176, 1, 1, 2);
  // These far-off values would swing the tilt strongly if a contestant off the floor were counted.
  joint(1, 240, 50, 0, 50);
  step();
  // e_z = -0.5 * 2 is past the limit; e_x = -0.03125 * 1 is not.
  EXPECT_FLOAT_EQ(real(80), kStepLimit);
  // The limit applies to the angle alone; the rate is half of the full -1.
  EXPECT_FLOAT_EQ(real(96), -0.5f);
  EXPECT_FLOAT_EQ(real(88), 0.03125f);
  EXPECT_FLOAT_EQ(real(100), -0.015625f);
}

TEST_F(PushContestPlatformTest, Creak) {
  struct Case {
    const char* name;
    float tilt_z, rate_x;
    int32_t clock;
    float last;
    uint32_t sound;
    std::vector<uint32_t> cues;
    int32_t new_clock;
    float loudness;
    int32_t flag;
  };
  const Case cases[] = {
      {"soft", 0.25f, 0.0f, 0, 0.0f, 1, {431}, 50, 0.5f, 1},
      {"loud", 0.5f, 0.0f, 0, 0.0f, 1, {430}, 70, 1.0f, 1},
      {"capped loudness", 1.0f, 0.0f, 0, 0.0f, 1, {430}, 70, 1.5f, 1},
      {"silent keeps the state", 0.5f, 0.0f, 0, 0.0f, 0, {}, 70, 1.0f, 1},
      {"clock runs, not louder by the margin", 0.25f, 0.0f, 10, 0.25f, 1, {}, 9, 0.25f, 0},
      {"clock runs, louder by more than the margin", 0.25f, 0.0f, 10, 0.2f, 1, {431}, 50, 0.5f, 1},
      {"clock runs out this frame", 0.25f, 0.0f, 1, 0.5f, 1, {431}, 50, 0.5f, 1},
      {"platform not still", 0.25f, 0.75f, 0, 0.0f, 1, {}, 0, 0.0f, 0},
  };
  // Loudness is twice the tilt at the start of the frame, capped at 1.5. Above 0.75 it plays 430
  // and sets the clock to 70, otherwise 431 and 50. While the clock runs, a new creak must exceed
  // the last by more than 0.25: 0.5 after 0.25 is refused, after 0.2 accepted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.forget();
    set_real(80, c.tilt_z);
    set_real(88, 0.0f);
    set_real(96, 0.25f);
    set_real(100, c.rate_x);
    set_word(112, c.clock);
    set_real(108, c.last);
    // Starting from 0 lets the flag show whether a creak began in this very frame.
    set_word(104, 0);
    step(c.sound);
    EXPECT_EQ(probe.cues(), c.cues);
    EXPECT_EQ(word(112), c.new_clock);
    EXPECT_FLOAT_EQ(real(108), c.loudness);
    EXPECT_EQ(word(104), c.flag);
  }
}

TEST_F(PushContestPlatformTest, HeaveSpringRisesForEveryContestantOffTheFloor) {
  struct Case {
    int32_t floor0, floor1;
    float velocity;
  };
  // target = 0.5 n_off - 2; v' = 0.75 * 0.5 + 0.125 * (target - 1).
  const Case cases[] = {{1, 1, 0.0f}, {1, 0, 0.0625f}, {0, 0, 0.125f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor0 + c.floor1);
    set_pword(0, 28, c.floor0);
    set_pword(1, 28, c.floor1);
    set_real(68, 1.0f);
    set_real(116, 0.5f);
    step();
    EXPECT_FLOAT_EQ(real(116), c.velocity);
    // The height moves by the new velocity, not by the 0.5 the frame began with.
    EXPECT_FLOAT_EQ(real(68), 1.0f + c.velocity);
  }
}

TEST_F(PushContestPlatformTest, FloorHeightFollowsBothTilts) {
  set_real(80, 0.1f);
  set_real(88, 0.3f);
  put_vec(kR + 64, 1.0f, 40.0f, 3.0f);
  guest::v128 p{};
  guest::v128_set_element(p, 0, 2.0f);
  guest::v128_set_element(p, 1, 9.0f);
  guest::v128_set_element(p, 2, 5.0f);
  ctx.v[1] = p;
  ctx.r3 = kR;
  sub_8269C220(ctx, base);
  // The point lies 1 along x and 2 along z from the centre, and the two tilts count with opposite
  // signs. The heights 40 and 9 do not enter the result.
  const float expected =
      static_cast<float>(std::tan(0.3f)) * 1.0f - static_cast<float>(std::tan(0.1f)) * 2.0f;
  EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), expected);
}

}  // namespace
}  // namespace velra::test
