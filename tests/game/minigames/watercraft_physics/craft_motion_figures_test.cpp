// The craft motion and interaction pass: velocity, acceleration and speed
// figures from the body's travel, the sample average, the cleared outputs,
// the candidate scan by mask and weight, and the angle, side and pushes
// toward the primary target.
#include <cmath>

#include "craft_fixture.h"

namespace velra::test {
namespace {

class CraftMotionFiguresTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EC118, 2.0f);   // per-frame factor
    put_f32(0x823EC11C, 0.25f);  // the second rank's floor
    put_f32(0x823EC120, 0.5f);   // target weight factor
    put_f32(0x821CE610, 3.0f);
    put_f32(0x821CE6BC, 4.0f);
    put_f32(0x821CE424, 5.0f);
    put_f32(0x821CE6C8, 6.0f);  // steering push limit
    put_f32(0x821CB128, 1.0f);  // speed unit
    // A few terms of the arc cosine's polynomial and its limit, so that it
    // answers finite angles that differ with the cosine.
    put_f32(0x82050300, 1.0f);
    put_f32(0x82050324, 1.0f);
    put_f32(0x8205032C, 0.25f);
    put_f32(0x82050330, 3.0f);
    for (uint32_t i = 0; i < 16; i += 4) put_f32(0x822A7660 + i, 1.5f);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kRacerPresent + 4 * i, 1);
      CraftPhysics& c = craft(i);
      c.index = static_cast<int32_t>(i);
      c.surface_contact = 1;
      c.contact_substeps = 0;
      state(i).interaction_bit = static_cast<int32_t>(i);
      // Unit z axes; craft i at x = 10 i.
      mat(craft_at(i) + 1472, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10.0f * i, 0, 0, 1}}});
      racer(base, i).state = 2;
    }
  }
  CraftPhysics& craft(uint32_t i) { return guest::at<CraftPhysics>(base, craft_at(i)); }
  JetRig& state(uint32_t i) { return guest::at<JetRig>(base, state_at(i)); }
  void pass() {
    seen.clear();
    sub_82635BD8(ctx, base);
  }
  // The arc cosine the pass uses, lane 0.
  float arc_cosine(float c) {
    PPCContext probe{};
    engine::set_vreg(probe, 1, {c, c, c, c});
    sub_8242A518(probe, base);
    return engine::vreg(probe, 1)[0];
  }
};

TEST_F(CraftMotionFiguresTest, MotionFiguresSampleAverageAndClearedOutputs) {
  for (uint32_t i = 0; i < 4; ++i) craft(i).reaction_kind5 = 1;  // no interaction
  put_u32(kRacerPresent + 4, 0);
  guest::fill_guest(base, craft_at(1) + 1000, 0x3C, 1000);
  const auto absent = bytes(craft_at(1), 2528);
  vec(body_at(0) + 32, {4, 6, 8, 1});
  vec(craft_at(0) + 1040, {1, 2, 3, 1});
  vec(craft_at(0) + 1088, {1, 1, 1, 0});
  vec(state_at(0) + 112, {-1, -2, -3, -4});
  craft(0).contact_substeps = 4;
  vec(craft_at(0) + 384, {8, 4, 2, 1});
  vec(craft_at(2) + 384, {8, 4, 2, 1});  // no samples: the position
  for (uint32_t i : {0u, 2u}) {
    state(i).interaction_target = 5;
    state(i).weak_target = 5;
    vec(craft_at(i) + 176, {1, 1, 1, 1});
    vec(craft_at(i) + 368, {1, 1, 1, 1});
  }
  pass();
  EXPECT_EQ(vec(state_at(0) + 96), (Vec4{6, 8, 10, 0}));
  EXPECT_EQ(vec(state_at(0) + 112), (Vec4{10, 14, 18, 0}));
  EXPECT_EQ(vec(state_at(0) + 128), (Vec4{-1, -2, -3, -4}));
  EXPECT_NEAR(state(0).vertical_speed, 8.0f, 1e-5);  // the speed figures ran
  EXPECT_EQ(vec(craft_at(0) + 384), (Vec4{2, 1, 0.5f, 0.25f}));
  EXPECT_EQ(vec(craft_at(2) + 384), (Vec4{20, 0, 0, 1}));
  for (uint32_t i : {0u, 2u}) {
    EXPECT_EQ(state(i).interaction_target, -1);
    EXPECT_EQ(state(i).weak_target, -1);
    EXPECT_EQ(vec(craft_at(i) + 176), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(vec(craft_at(i) + 368), (Vec4{0, 0, 0, 0}));
  }
  EXPECT_EQ(bytes(craft_at(1), 2528), absent);
}

TEST_F(CraftMotionFiguresTest, CandidatesByMaskBitAndWeight) {
  // Craft 1's bit number 33 gives no bit; craft 2's 66 is bit 2.
  state(1).interaction_bit = 33;
  state(2).interaction_bit = 66;
  struct Case {
    const char* what;
    uint32_t mask;
    float weights[4];
    int32_t disable;  // 1 kind-5 reaction, 2 no surface contact, 3 racer state 3
    int32_t target;
    int32_t angle_to;
    std::array<int32_t, 4> engaged;
  } cases[] = {
      {"tie keeps the earlier", 0xF, {0.5f, 9, 1.5f, 1.5f}, 0, 2, 2, {1, 0, 1, 1}},
      {"bit 33 never matches", 0xFFFFFFFE, {0.5f, 9, 0, 0}, 0, -1, -1, {0, 0, 0, 0}},
      {"second rank only", 0xC, {0.5f, 0, 0.5f, 0.75f}, 0, -1, 3, {0, 0, 0, 0}},
      {"at the second floor", 0xC, {0.5f, 0, 0.25f, 0.25f}, 0, -1, -1, {0, 0, 0, 0}},
      {"masked out", 0x2, {0.5f, 9, 1.5f, 1.5f}, 0, -1, -1, {0, 0, 0, 0}},
      {"kind-5 reaction", 0xF, {0.5f, 9, 1.5f, 1.5f}, 1, -1, -1, {0, 0, 0, 0}},
      {"no surface contact", 0xF, {0.5f, 9, 1.5f, 1.5f}, 2, -1, -1, {0, 0, 0, 0}},
      {"racer state 3", 0xF, {0.5f, 9, 1.5f, 1.5f}, 3, -1, -1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kRacerPresent + 4 * i, i == 0 ? 1 : 0);  // only craft 0 runs
      craft(i).engaged = 0;
      state(i).interaction_weight = c.weights[i];
      state(i).interaction_angle = 77.0f;
    }
    state(0).interaction_mask = c.mask;
    craft(0).reaction_kind5 = c.disable == 1;
    craft(0).surface_contact = c.disable != 2;
    racer(base, 0).state = c.disable == 3 ? 3 : 2;
    pass();
    EXPECT_EQ(state(0).interaction_target, c.target);
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(craft(i).engaged, c.engaged[i]) << i;
    EXPECT_EQ(craft(0).engaged, c.target == -1 ? 0 : 1);
    if (c.angle_to == -1) {
      EXPECT_EQ(state(0).interaction_angle, 77.0f);
    } else {
      // Straight along x from a z axis: a quarter turn, on the positive side.
      EXPECT_FLOAT_EQ(state(0).interaction_angle, 0.875f * arc_cosine(0.0f));
    }
    if (c.target == -1) {
      EXPECT_EQ(vec(craft_at(0) + 176), (Vec4{0, 0, 0, 0}));
      EXPECT_EQ(vec(craft_at(0) + 368), (Vec4{0, 0, 0, 0}));
    }
  }
}

TEST_F(CraftMotionFiguresTest, AnglesSideAndPushesTowardThePrimaryTarget) {
  put_u32(kRacerPresent + 4, 0);
  put_u32(kRacerPresent + 12, 0);
  state(0).interaction_mask = 0x4;
  // Target craft 2 at (3, 0, 4) with its z axis along x, moving along x.
  mat(craft_at(2) + 1472, {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {3, 0, 4, 1}}});
  vec(state_at(2) + 96, {1, 0, 0, 0});
  state(2).interaction_weight = 1.5f;  // w = 0.75
  craft(2).surface_contact = 0;        // it does not look for a target itself
  vec(body_at(2) + 32, {3, 0, 4, 1});
  vec(craft_at(2) + 1040, {2.5f, 0, 4, 1});
  state(0).angles.z = 0.5f;
  craft(0).contact_substeps = 2;
  ASSERT_NE(arc_cosine(0.8f), arc_cosine(0.0f));
  struct Case {
    float own_weight;
    float push_y;
    int32_t weak;
  } cases[] = {
      // (0, 0, 2) across (0.75, 0, 0), times 1 - |0| capped at 0.875, times 5.
      {1.25f, 1.5f * 0.875f * 5.0f, -1},
      {0.5f, 0.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own_weight);
    state(0).interaction_weight = c.own_weight;
    vec(craft_at(0) + 384, {0, 0, 4, 2});  // average (0, 0, 2, 1)
    vec(state_at(2) + 96, {1, 0, 0, 0});   // the target's velocity of the last pass
    pass();
    EXPECT_EQ(state(0).interaction_target, 2);
    EXPECT_EQ(state(0).weak_target, c.weak);
    EXPECT_EQ(craft(0).engaged, 1);
    // cos = 4 / 5; e x d = (0, 3, 0) is not negative.
    EXPECT_NEAR(state(0).interaction_angle, 0.875f * arc_cosine(0.8f), 1e-6);
    // The target's axis across d = (0, -4, 0): side 6; roll 0.5 not negative.
    EXPECT_EQ(craft(0).side_code, 6);
    EXPECT_EQ(craft(2).side_code, 2);  // marked while scanned
    // The target moves away (its velocity against -d is negative): 0.125.
    expect_vec(vec(craft_at(0) + 176), {0.75f * 0.125f * 4.0f, 0, 0, 0});
    // The craft's own push (0, 6.5625, -1.6875) is longer than the limit 6
    // and leaves at unit length before the approach factor.
    const float z = -0.75f * 0.75f * 3.0f;
    const float n = c.own_weight >= 1.0f ? std::sqrt(c.push_y * c.push_y + z * z) : 1.0f;
    expect_vec(vec(craft_at(0) + 368), {0, c.push_y / n * 0.125f, z / n * 0.125f, 0});
  }
}

}  // namespace
}  // namespace velra::test
