// The effect stage of an inactive racer: the side countdown reload and the
// reference position, both held while paused.
#include "effect_stage_fixture.h"

namespace velra::test {
namespace {

// Each test fills the racer's record, calls the routine once through run() and reads back the two
// side countdowns and the reference vector at +272.
class InactiveRacerEffectsTest : public EffectStageFixture {
 protected:
  void SetUp() override {
    EffectStageFixture::SetUp();
    prepare_record();
    put_f32(0x82064494, 1.0f);  // slowest display speed that reloads by distance
    put_f32(0x821CE7D4, 1.5f);  // added to distance / speed; 2 ticks per unit
    put_vec(record_address() + 16, 3, 4, 5, 6);
    // The -1 fill differs from the position at +16, so a copied reference can be told from one
    // left alone.
    put_vec(record_address() + 272, -1, -1, -1, -1);
  }
  void run() {
    ctx.r3 = record_address();
    sub_8264D5D8(ctx, base);
  }
};

TEST_F(InactiveRacerEffectsTest, FirstExpiredSideUnderWaterReloadsBothCountdowns) {
  struct Case {
    const char* name;
    int16_t countdown[2];
    uint8_t above[2];
    float display_speed, camera_distance, speed;
    int16_t expected[2];
  };
  // A side triggers when its countdown is zero or negative and its above flag is 0; one such side
  // reloads both, overwriting even a side still at 5. With 31 / 4 + 1.5 = 9.25, doubled to 18.5,
  // the fraction is dropped. 70000 keeps its low 16 bits: 70000 - 65536 = 4464. At display speed
  // 0.5, under the 1.0 limit, the reload is 21, not the 18 that distance gives.
  const Case cases[] = {
      {"both expired", {0, -3}, {0, 0}, 5, 30, 4, {18, 18}},  // 2 x (30 / 4 + 1.5)
      {"side 0 still counting", {5, 0}, {0, 0}, 5, 30, 4, {18, 18}},
      {"side 0 above water", {0, -2}, {1, 0}, 5, 30, 4, {18, 18}},
      {"both above water", {0, -2}, {1, 1}, 5, 30, 4, {0, -2}},
      {"both counting", {1, 7}, {0, 0}, 5, 30, 4, {1, 7}},
      {"slow", {0, 9}, {0, 0}, 0.5f, 30, 4, {21, 21}},
      {"truncated", {0, 9}, {0, 0}, 5, 31, 4, {18, 18}},               // 18.5
      {"low 16 bits", {-1, 9}, {0, 0}, 5, 34998.5f, 1, {4464, 4464}},  // 70000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JetRacerEffects& r = record();
    r.countdown[0] = c.countdown[0];
    r.countdown[1] = c.countdown[1];
    r.strips[0].probe_a.above[0] = c.above[0];
    r.strips[0].probe_a.above[1] = c.above[1];
    r.display_speed = c.display_speed;
    r.camera_distance = c.camera_distance;
    r.speed = c.speed;
    run();
    EXPECT_EQ(r.countdown[0], c.expected[0]);
    EXPECT_EQ(r.countdown[1], c.expected[1]);
    // The reference is expected in the cases without a reload too.
    expect_vec(record_address() + 272, 3, 4, 5, 6);
  }
}

TEST_F(InactiveRacerEffectsTest, ReferenceComesThroughThePositionAddress) {
  put_vec(0x40400000, 7, 8, 9, 10);
  // The vector at +16 still holds (3, 4, 5, 6), so only a read through this address gives 7 to 10.
  record().position_address = 0x40400000;
  // Both sides are still counting, so no reload takes part.
  record().countdown[0] = 3;
  record().countdown[1] = 3;
  run();
  expect_vec(record_address() + 272, 7, 8, 9, 10);
}

TEST_F(InactiveRacerEffectsTest, PausedNothingIsReloadedOrMoved) {
  kPauseByte(base) = 1;
  record().countdown[0] = 0;
  record().countdown[1] = 0;
  record().display_speed = 0.5f;
  run();
  EXPECT_EQ(record().countdown[0], 0);
  EXPECT_EQ(record().countdown[1], 0);
  expect_vec(record_address() + 272, -1, -1, -1, -1);
}

}  // namespace
}  // namespace velra::test
