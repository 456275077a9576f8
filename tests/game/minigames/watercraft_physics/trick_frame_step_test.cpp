// The trick frame step: the trick time estimated once while rising, the
// airtime once from the height above the water, the stop of a falling craft
// with a high hull value, and the eased, bounded step.
#include <cmath>

#include "craft_fixture.h"
#include "water_places.h"

namespace velra::test {
namespace {

constexpr uint32_t kIndex = 2;

class TrickFrameStepTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823EB960, 0.5f);    // time of a frame
    put_f32(0x820BD90C, 0.75f);   // usable part of the animation
    put_f32(0x821CE8EC, 0.5f);    // countdown factor
    put_f32(0x823EBF14, 2.0f);    // fall factor
    put_f32(0x821CE85C, 0.5f);    // late factor
    put_f32(0x821E277C, 0.75f);   // time factor
    put_f32(0x821CB16C, 3.0f);    // step factor, also the upper bound
    put_f32(0x82194838, 0.25f);   // easing
    put_f32(0x82064494, 0.5f);    // lower bound; hull value limit
    put_f32(0x823EBF10, -0.5f);   // fall speed limit of the stop
    put_f32(0x821CE7D4, 0.125f);  // airtime less while frames remain
    put_f32(0x8228B9D8, 0.25f);   // airtime more once past the end
    put_f64(0x823EBF08, -0.5);    // the past-the-end rest
    put_f64(0x823EBF00, 0.4375);  // below the lower bound
    put_f64(0x823EBA58, 2.875);   // at or above the upper bound
    put_u32(0x834F7EA8, 1);
    // Water at 0.5 only on the craft's surface at (7, -9), in the buffer not
    // being written; 100 anywhere else.
    place_water_point(base, kIndex, 0, 7.0f, -9.0f, 0.5f, 100.0f);
    CraftPhysics& c = record();
    c.index = kIndex;
    c.anim_id = 40;
    c.anim_mode = 1;
    c.anim_frame_count = 16;  // 8 time units, 6 usable
    c.pole_frame = 4;         // 2 played
    c.frame_step = 1;
    c.count_force.y = 2;
    c.frame_countdown = 10;  // its third: 3
    guest::at<RigidBody>(base, body_at(kIndex)).inverse_mass = 0.5f;
  }
  CraftPhysics& record() { return guest::at<CraftPhysics>(base, craft_at(kIndex)); }
  JetRig& state() { return guest::at<JetRig>(base, state_at(kIndex)); }
  uint32_t step() {
    ctx.r3 = craft_at(kIndex);
    sub_82634C40(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(TrickFrameStepTest, RisingEstimatesTheTrickTimeOnce) {
  state().velocity.y = 2.5f;
  // 0.75 * (2 * (2 * 0.5 * (0.5 * 3) + 2.5) * 0.5) = 3; rate 6 / 3 = 2.
  EXPECT_EQ(step(), 0u);
  EXPECT_FLOAT_EQ(record().trick_time, 3.0f);
  EXPECT_FLOAT_EQ(record().target_step, 6.0f);
  EXPECT_FLOAT_EQ(record().frame_step, 2.25f);  // (6 - 1) * 0.25 + 1
  EXPECT_EQ(record().airtime_left, 0.0f);
  // Later calls keep the estimate; once the usable part is played the rate
  // is taken at the late factor.
  state().velocity.y = 5.0f;
  record().frame_countdown = 40;
  record().pole_frame = 14;
  record().frame_step = 1;
  EXPECT_EQ(step(), 0u);
  EXPECT_FLOAT_EQ(record().trick_time, 3.0f);
  EXPECT_FLOAT_EQ(record().target_step, 3.0f);
}

TEST_F(TrickFrameStepTest, FallingEstimatesTheAirtimeOnceFromTheHeightAboveTheWater) {
  struct Case {
    float pole_frame, height;
    float airtime;
  } cases[] = {
      // sqrt(2 * 2) * 0.75 + 0.125 - 0.125: frames remain.
      {4.0f, 2.5f, 1.5f},
      // Past the usable end: 1.5 - 0.5 + 0.25.
      {14.0f, 2.5f, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pole_frame);
    seen.clear();
    record().pole_frame = c.pole_frame;
    record().airtime_left = 0.0f;
    record().frame_step = 1;
    state().position.y = c.height;
    state().position.x = 7;
    state().position.z = -9;
    state().velocity.y = -1.0f;
    EXPECT_EQ(step(), 0u);
    EXPECT_FLOAT_EQ(record().airtime_left, c.airtime);
    EXPECT_FLOAT_EQ(record().target_step, 3.0f * 6.0f / c.airtime);
  }
  // Once estimated, the airtime is kept, also while rising again.
  seen.clear();
  record().airtime_left = 2.0f;
  state().velocity.y = 1.0f;
  step();
  EXPECT_FLOAT_EQ(record().airtime_left, 2.0f);
  EXPECT_FLOAT_EQ(record().target_step, 9.0f);
  // Below the surface the root is not a number: the factor is the low double.
  record().airtime_left = 0.0f;
  state().velocity.y = -1.0f;
  state().position.y = 0.0f;
  step();
  EXPECT_TRUE(std::isnan(record().airtime_left));
  EXPECT_FLOAT_EQ(record().target_step, 3.0f * 0.125f);
}

TEST_F(TrickFrameStepTest, AFastFallWithAHighHullValueStopsTheAnimationButStillSteps) {
  record().airtime_left = 2.0f;
  // Both limits are strict: a hull value of 0.5 or a fall at -0.5 goes on.
  const struct {
    float hull, vy;
    bool stops;
  } cases[] = {{0.75f, -0.5f, false}, {0.75f, -0.25f, true}, {0.5f, -0.25f, false}};
  for (const auto& c : cases) {
    record().anim_id = 40;
    record().anim_mode = 1;
    record().frame_step = 1;
    state().hull_value = c.hull;
    state().velocity.y = c.vy;
    const bool stops = c.stops;
    EXPECT_EQ(step(), stops ? 1u : 0u) << c.hull << " " << c.vy;
    EXPECT_EQ(record().anim_id, stops ? -1 : 40);
    EXPECT_EQ(record().anim_mode, stops ? 0 : 1);
    EXPECT_FLOAT_EQ(record().target_step, 9.0f);
    EXPECT_FLOAT_EQ(record().frame_step, 2.875f);  // (9 - 1) * 0.25 + 1 reaches the bound
  }
}

TEST_F(TrickFrameStepTest, TheEasedStepStaysWithinItsBounds) {
  record().airtime_left = 2.0f;  // target 9
  state().velocity.y = -1.0f;
  struct Case {
    float old, step;
  } cases[] = {
      {-2.5f, 0.4375f},  // 0.375 is below 0.5
      {-2.0f, 0.75f},
      {0.6f, 2.7f},
      {1.0f, 2.875f},  // exactly 3: at the upper bound
  };
  for (const Case& c : cases) {
    record().frame_step = c.old;
    step();
    EXPECT_FLOAT_EQ(record().frame_step, c.step) << c.old;
  }
}

}  // namespace
}  // namespace velra::test
