// The craft set-up of a racer (clamped choice, the craft table entry, the
// presentation value, a racer index past the four refused) and the handling
// figures taken from the chosen craft entry, and the throttle step.
#include <cmath>
#include <limits>

#include "racer_fixture.h"

namespace velra::test {
namespace {

class CraftParametersTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x82064494, 0.5f);   // K
    put_f32(0x821E2778, 2.0f);   // F1
    put_f32(0x821CE7D4, 0.75f);  // F2: truncated off, not rounded up
    put_f32(0x823EB968, 3.0f);   // F3
    put_f32(0x823EB964, -0.5f);  // F4
    // Entry n: every field tells its entry.
    for (uint32_t n = 0; n < 9; ++n) {
      const uint32_t e = kChoiceTable + 44 * n;
      put_u32(e, 10 + n);
      put_u32(e + 4, 100 + n);
      put_u32(e + 8, 0xA000 + n);
      for (uint32_t f : {12u, 16u, 20u, 24u, 28u, 32u, 36u}) put_u32(e + f, 1000 * n + f);
    }
  }
  void set_up(int32_t a, int32_t b, int32_t c, uint32_t k) {
    ctx.r3 = guest::sign_extend(a);
    ctx.r4 = guest::sign_extend(b);
    ctx.r5 = guest::sign_extend(c);
    ctx.r6 = k;
    sub_82632020(ctx, base);
  }
  // What entry n gives the racer's handling words.
  void expect_entry(const JetRacer& r, uint32_t n) {
    const float fn = static_cast<float>(n);
    EXPECT_EQ(r.throttle_rise, static_cast<int32_t>(0.5f * (10 + fn) * 2.0f));  // + 0.75 dropped
    EXPECT_EQ(r.throttle_max, static_cast<int32_t>(0.5f * (100 + fn) * 3.0f - 0.5f));
    EXPECT_EQ(r.craft_kind, 0xA000 + n);
    EXPECT_EQ(r.drive_strength, 0.5f * (1000 * fn + 12));
    EXPECT_EQ(r.boost_length, 0.5f * (1000 * fn + 16));
    EXPECT_EQ(r.drive_torque[0], 0.5f * (1000 * fn + 28));
    EXPECT_EQ(r.drive_torque[1], 0.5f * (1000 * fn + 32));
    EXPECT_EQ(r.drive_factor, 0.5f * (1000 * fn + 36));
  }
};

TEST_F(CraftParametersTest, ClampsTheChoiceAndLoadsItsEntry) {
  struct Case {
    int32_t a, b, c;
    uint32_t k;
    int32_t stored_a, stored_b;
  } cases[] = {
      {-5, 7, 3, 1, 0, 2},      // entry 2
      {2, 2, -9, 3, 2, 2},      // the last entry, 8; c kept below 0
      {0, 0, 0x1234, 0, 0, 0},  // the first; c kept above 6
      {1, 0, 6, 2, 1, 0},       // entry 3: a picks the row of three
      {0, 1, 0, 2, 0, 1},       // entry 1
      {3, -1, 0, 0, 2, 0},      // entry 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    set_up(c.a, c.b, c.c, c.k);
    const JetRacer& r = racer(base, c.k);
    EXPECT_EQ(r.choice_row, c.stored_a);
    EXPECT_EQ(r.choice_column, c.stored_b);
    EXPECT_EQ(r.setup_12, c.c);
    EXPECT_EQ(r.craft_spec, 3 * c.stored_a + c.stored_b);
    expect_entry(r, static_cast<uint32_t>(3 * c.stored_a + c.stored_b));
  }
}

TEST_F(CraftParametersTest, ARacerIndexPastTheFourRacersIsRefused) {
  const auto racers = bytes(kRacers, 836 * 5);
  set_up(1, 1, 5, 4);
  set_up(1, 1, 5, 0xFFFFFFFF);
  EXPECT_EQ(bytes(kRacers, 836 * 5), racers);
}

TEST_F(CraftParametersTest, HandlingWordsSaturateAndTheEntryIsNotClamped) {
  // The figures alone, as the racer reset asks for them: entry 3 * a + b of
  // the indices as given.
  put_u32(kChoiceTable + 44 * 4, 0x7FFFFFFF);  // K * 2^31 * F1 = 2^31
  put_u32(kChoiceTable + 44 * 4 + 4, static_cast<uint32_t>(-2000000000));
  ctx.r3 = racer_address(1);
  ctx.r4 = 1;  // b
  ctx.r5 = 1;  // a
  sub_82631ED8(ctx, base);
  const JetRacer& r = racer(base, 1);
  EXPECT_EQ(r.throttle_rise, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(r.throttle_max, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(r.craft_kind, 0xA004u);
  EXPECT_EQ(r.craft_spec, 0);  // the choice words are the set-up's
  // A pair past the nine entries reads no entry and writes nothing.
  for (const auto& [a, b] : {std::pair{3u, 0u}, std::pair{0u, 3u}, std::pair{0xFFFFFFFFu, 1u}}) {
    const auto before = bytes(racer_address(1), 836);
    ctx.r3 = racer_address(1);
    ctx.r4 = b;
    ctx.r5 = a;
    sub_82631ED8(ctx, base);
    EXPECT_EQ(bytes(racer_address(1), 836), before) << a << " " << b;
  }
}

// ---- Throttle ----

class ThrottleTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x821CE540, 10.0f);  // F6: imposed speed to units
    put_f32(0x823EBAEC, 0.25f);  // F7: units to the float speed
  }
  JetRacer& me() { return racer(base, 2); }
  void throttle(uint32_t held, uint64_t steering = 0) {
    ctx.r3 = racer_address(2);
    ctx.r4 = steering;
    ctx.r5 = uint64_t{held} << 32 | 0x10;  // the second word's 0x10 is no throttle
    sub_82631818(ctx, base);
  }
};

TEST_F(ThrottleTest, SpeedRisesWithTheThrottleAndFallsWithoutItWithinItsRange) {
  struct Case {
    int32_t speed, rise, top;
    uint32_t held;
    int32_t after;
  } cases[] = {
      {5, 3, 100, 0, 0},                                // not -3
      {100, 3, 100, 0x10, 100},                         // stays at the top speed
      {98, 7, 100, 0x30, 100},                          // up to it
      {10, 7, 100, 0x10, 17},   {10, 7, 100, 0x20, 2},  // another button is no throttle
      {-20, 7, 100, 0x10, 0},                           // below 0 taken to 0 first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << "," << c.held);
    me().throttle = c.speed;
    me().throttle_rise = c.rise;
    me().throttle_max = c.top;
    throttle(c.held, 0x4049000040490000u);  // the steering pair has no part
    EXPECT_EQ(me().throttle, c.after);
    EXPECT_EQ(me().thrust, static_cast<float>(c.after) * 0.25f);
    EXPECT_EQ(me().throttle_fraction, static_cast<float>(c.after) / static_cast<float>(c.top));
  }
}

TEST_F(ThrottleTest, AnImposedSpeedIsTakenAsItStands) {
  me().throttle_max = 100;
  me().throttle_rise = 50;
  me().control_flags = 1 | 4;
  for (float imposed : {12.5f, -2.5f}) {
    me().scripted_thrust = imposed;
    throttle(0x10);
    EXPECT_EQ(me().throttle, static_cast<int32_t>(imposed * 10.0f));  // 125 over the top, -25
    EXPECT_EQ(me().thrust, imposed);  // the word itself, not the rescaled units
    EXPECT_EQ(me().throttle_fraction, imposed * 10.0f / 100.0f);
  }
}

TEST_F(ThrottleTest, ATopSpeedOfZeroKeepsTheSpeedAtZeroAndItsFractionNotANumber) {
  me().throttle = 40;
  me().throttle_rise = 5;
  me().throttle_max = 0;
  throttle(0x10);
  EXPECT_EQ(me().throttle, 0);
  EXPECT_TRUE(std::isnan(me().throttle_fraction.get()));
}

}  // namespace
}  // namespace velra::test
