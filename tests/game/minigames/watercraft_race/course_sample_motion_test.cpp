// The sample points' floating step on the physics worker: the water under
// them, the pull to the anchor, buoyancy and gravity, damping, the lift from
// below the reference height, the floor and the pause.
#include <cmath>

#include "../watercraft_physics/racer_fixture.h"
#include "core/engine/shader_state.h"
#include "water_places.h"

namespace velra::test {
namespace {

using game::engine::Vec4;
constexpr uint32_t kStatus = 0x83CA4FD0;

uint32_t sample(uint32_t k) { return kCourseSamples + 64 * k; }

class CourseSampleMotionTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x834F7ECC, 0.25f);    // water level
    put_f32(0x823EC0F8, 4.0f);     // near: squared distance below 4
    put_f32(0x821CD7C4, 0.5f);     // spring
    put_f32(0x821CE01C, 0.25f);    // damping
    put_f32(0x823EB93C, 1e-6f);    // dead zone
    put_f32(0x82200B40, 10.0f);    // pull reach
    put_f64(0x823EB9A0, 3.0);      // distance beyond the reach
    put_f32(0x82194838, 0.5f);     // depth offset
    put_f32(0x821CD6D4, 2.0f);     // buoyancy
    put_f32(0x8228BAEC, 0.25f);    // gravity
    put_f32(0x821CE030, -100.0f);  // lift reference: far below
    put_f32(0x821CE038, 2.0f);     // lift threshold
    put_f64(0x823EC100, 5.0);      // lift cap
    put_f32(0x821CE03C, 1.0f);     // lift gain
    put_f32(0x821CE034, -50.0f);   // floor
    put_f64(0x823EC108, -40.0);    // height below the floor
    for (uint32_t j = 0; j < 4; ++j) put_vec(kJetRigs + 736 * j + 208, {100, 0, 0, 1});
    put_u32(kStatus + 60, 1);
  }
  void put_vec(uint32_t a, const Vec4& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec4 vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void place(uint32_t k, const Vec4& p, const Vec4& v, const Vec4& anchor) {
    put_vec(sample(k) + 16, p);
    put_vec(sample(k) + 32, v);
    put_vec(sample(k) + 48, anchor);
  }
  void step() {
    ctx.r3 = kStatus;
    sub_82647F98(ctx, base);
  }
};

TEST_F(CourseSampleMotionTest, FarFromTheRacersASampleFloatsOnTheFlatWater) {
  // Offset to the anchor (3, -, 4): d = 5, pull (1.5, 0, 2); depth 0.25 - 0.5
  // + 0.5 gives buoyancy 0.5 against gravity 0.25; damping -0.25 of the old
  // velocity; the velocity's w is reset, so the position's w stays.
  // The waves (all surfaces at 5) are not sampled.
  for (uint32_t k = 0; k < 4; ++k) place_flat_water(base, k, 5.0f);
  place(0, {0, 0.5f, 0, 3}, {1, 0, 0, 5}, {3, 9, 4, 0});
  step();
  EXPECT_EQ(vec(sample(0) + 32), (Vec4{2.25f, 0.25f, 2, 0}));
  EXPECT_EQ(vec(sample(0) + 16), (Vec4{2.25f, 0.75f, 2, 3}));
  EXPECT_EQ(vec(sample(0) + 48), (Vec4{3, 9, 4, 0})) << "the anchor stays";
}

TEST_F(CourseSampleMotionTest, NearRacersTheFirstNearRacersWavesAreSampled) {
  // Racers 1 and 2 are near; racer 1's patch is sampled, from buffer
  // (4 + 1) mod 2, under the sample: the water stands at 1.25 there only
  // (-100 anywhere else). It gives a submersion above one unit: buoyancy 2.
  put_vec(kJetRigs + 736 * 1 + 208, {1, 0.5f, 0, 1});
  put_vec(kJetRigs + 736 * 2 + 208, {0.5f, 0.5f, -0.5f, 1});
  put_u32(0x834F7EA8, 4);
  place_water_point(base, 1, 1, 0.5f, -0.5f, 1.25f, -100.0f);
  place(0, {0.5f, 0.5f, -0.5f, 3}, {1, 0, 0, 5}, {3.5f, 9, 3.5f, 0});
  step();
  EXPECT_EQ(vec(sample(0) + 32), (Vec4{2.25f, 1.75f, 2, 0}));
  EXPECT_EQ(vec(sample(0) + 16), (Vec4{2.75f, 2.25f, 1.5f, 3}));
}

TEST_F(CourseSampleMotionTest, ThePullIsLinearUpToTheReachAndFixedBeyond) {
  struct Case {
    Vec4 offset;   // anchor - position; its y is left out of the distance
    float vx, vz;  // the pull, as the velocity from rest
  };
  const Case cases[] = {
      {{3, 50, 4, 0}, 1.5f, 2},   // between dead zone and reach: spring * offset
      {{0, 50, 16, 0}, 0, 1.5f},  // beyond: length spring * 3
      {{0, 50, 5e-7f, 0}, 0, 0},  // inside the dead zone: the low factor 0
      {{0, 50, 0, 0}, 0, 0},      // no offset: no reciprocal of zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset[2]);
    const Vec4 p{1, 0.5f, 1, 3};
    place(0, p, {0, 0, 0, 0}, {p[0] + c.offset[0], p[1] + c.offset[1], p[2] + c.offset[2], 0});
    step();
    const Vec4 v = vec(sample(0) + 32);
    EXPECT_EQ(v[0], c.vx);
    EXPECT_EQ(v[2], c.vz);
    EXPECT_EQ(v[1], 0.25f);
  }
}

TEST_F(CourseSampleMotionTest, BuoyancyLiftAndFloorClampTheirDistances) {
  struct Case {
    float lift_reference, y;
    float vy, py;
  };
  // Flat water 0.25, no pull, at rest: vy = lift + buoyancy - gravity.
  const Case cases[] = {
      {-100, 2, -0.25f, 1.75f},     // above the water: no buoyancy
      {-100, 0.5f, 0.25f, 0.75f},   // submersion 0.25: buoyancy 0.5
      {-100, -1, 1.75f, 0.75f},     // submersion 1.75 counts as one unit
      {1, 0.5f, 0.75f, 1.25f},      // 0.5 below the reference: lifted 0.5
      {1, -3, 6.75f, 3.75f},        // 4 below, past the threshold 2: the cap 5
      {-100, -60, 1.75f, -40},      // below the floor after the step: set to -40
      {-100, -45, 1.75f, -43.25f},  // above it: moved as usual
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    put_f32(0x821CE030, c.lift_reference);
    const Vec4 p{1, c.y, 1, 3};
    place(0, p, {0, 0, 0, 0}, {1, 9, 1, 0});
    step();
    EXPECT_EQ(f32(sample(0) + 36), c.vy);
    EXPECT_EQ(f32(sample(0) + 20), c.py);
  }
}

TEST_F(CourseSampleMotionTest, EverySampleOfTheCountMovesButNoneBeyondTheArray) {
  put_u32(kStatus + 60, 513);
  const uint32_t past = sample(512);  // the buoy list heads after the array
  for (uint32_t i = 0; i < 64; i += 4) put_u32(past + i, 0x7F7F7F7F);
  place(0, {0, 0.5f, 0, 3}, {1, 0, 0, 5}, {3, 9, 4, 0});
  place(511, {0, 0.5f, 0, 3}, {1, 0, 0, 5}, {3, 9, 4, 0});
  step();
  EXPECT_EQ(vec(sample(0) + 16), (Vec4{2.25f, 0.75f, 2, 3}));
  EXPECT_EQ(vec(sample(511) + 16), (Vec4{2.25f, 0.75f, 2, 3}));
  for (uint32_t i = 0; i < 64; i += 4) EXPECT_EQ(u32(past + i), 0x7F7F7F7Fu) << i;
}

TEST_F(CourseSampleMotionTest, ThePauseHoldsEverySample) {
  put_u8(0x833B74B1, 1);
  put_vec(kJetRigs + 208, {0, 0.5f, 0, 1});  // near, but nothing is sampled
  place(0, {0, 0.5f, 0, 3}, {1, 0, 0, 5}, {3, 9, 4, 0});
  step();
  EXPECT_EQ(vec(sample(0) + 16), (Vec4{0, 0.5f, 0, 3}));
  EXPECT_EQ(vec(sample(0) + 32), (Vec4{1, 0, 0, 5}));
}

}  // namespace
}  // namespace velra::test
