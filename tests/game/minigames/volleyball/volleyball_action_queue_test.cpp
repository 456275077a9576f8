// The action queue and its neighbours: classed actions kept against
// unclassed ones, the wait kept by the bridging actions, the aim cleared by
// every queue; the girl list search, the movement vector and its scripts,
// the walk timing and the follow-up script.
#include <cmath>

#include "volleyball_decision_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kP = 1;
constexpr uint32_t kNeutralBits = 0x3F400000;  // 0.75

class VolleyballActionQueueTest : public VolleyballDecisionFixture {
 protected:
  void queue(uint32_t p, uint32_t a) {
    ctx.r3 = p;
    ctx.r4 = a;
    sub_82678FF0(ctx, base);
  }
  // A player with a wait, an aim and the aim-given flag set.
  void arm(uint16_t queued) {
    cs(kP).queued = queued;
    cs(kP).aim = 7;
    cs(kP).aim_frames = 9;
    cs(kP).aim_point = {1.0f, 2.0f, 3.0f};
    rec(kP).delay10 = 33;
    rec(kP).aim_given = 1;
  }
};

TEST_F(VolleyballActionQueueTest, ClassedQueuedActionIsNeverReplacedByAnUnclassedOne) {
  put_u32(kNeutralFloat, kNeutralBits);
  set_class(40, 3);
  set_class(42, 1);
  put_u8(kActionTable + 32 * 1000 + 1, 3);  // beyond the table: no class
  struct Case {
    uint16_t queued, a, result;
  };
  const Case cases[] = {
      {40, kNoAction, 40},         // class 3 kept against no action
      {40, 41, 40},                // and against a class-0 action
      {40, 42, 42},                // a classed action replaces it
      {41, kNoAction, kNoAction},  // class 0: no action clears the queue
      {kNoAction, 41, 41},
      {1000, kNoAction, kNoAction},
  };
  for (const Case& c : cases) {
    arm(c.queued);
    queue(kP, c.a);
    EXPECT_EQ(cs(kP).queued.get(), c.result) << c.queued << " " << c.a;
    const bool queued = c.result == c.a;
    EXPECT_EQ(rec(kP).delay10.get(), queued ? 0 : 33) << c.queued << " " << c.a;
    EXPECT_EQ(cs(kP).aim, queued ? 0 : 7);
    EXPECT_EQ(cs(kP).aim_frames.get(), queued ? 0 : 9);
    EXPECT_EQ(u32(character_address(kP) + 88), queued ? kNeutralBits : 0x40400000u);
    EXPECT_EQ(u32(character_address(kP) + 80), queued ? kNeutralBits : 0x3F800000u);
    EXPECT_EQ(rec(kP).aim_given, queued ? 0 : 1);
  }
  // Another player's records stay as they are.
  EXPECT_EQ(cs(kP ^ 2).queued.get(), kNoAction);
}

TEST_F(VolleyballActionQueueTest, BridgingActionsKeepTheWait) {
  for (const uint16_t a : {173, 471, 532, 470, 472, 174, 531}) {
    arm(kNoAction);
    queue(kP, 0x10000u + a);  // only the low 16 bits are the action
    EXPECT_EQ(cs(kP).queued.get(), a);
    const bool keeps = a == 173 || a == 471 || a == 532;
    EXPECT_EQ(rec(kP).delay10.get(), keeps ? 33 : 0) << a;
    EXPECT_EQ(rec(kP).aim_given, 0) << a;
    EXPECT_EQ(cs(kP).aim_frames.get(), 0) << a;
  }
}

TEST_F(VolleyballActionQueueTest, GirlListSearchFindsTheFirstOfElevenEntries) {
  put_u16(kMotionList + 2 * 6, 102);  // 102 twice: entries 2 and 6
  const std::pair<uint32_t, uint32_t> cases[] = {{100, 0},  {102, 2},           {110, 10},
                                                 {111, 11}, {0x10000 + 104, 4}, {999, 11}};
  for (const auto& [a, i] : cases) {
    ctx.r3 = 0x300 + kP;  // the player is a byte
    ctx.r4 = a;
    sub_82678E50(ctx, base);
    EXPECT_EQ(ctx.r3, i) << a;
  }
}

TEST_F(VolleyballActionQueueTest, MovementVectorStartsTheIdleOrMovementScript) {
  constexpr uint32_t kVector = 0x40001000;
  constexpr uint32_t kIdle = 0x82C60000, kMovement = 0x82C60100;
  constexpr float k0 = 0.25f;
  put_f32(kNeutralFloat, k0);
  put_f32(0x823EB93C, 2.0f);     // x used in place of a neutral x
  put_f32(0x823EB94C, 1000.0f);  // angle units per radian
  put_u32(kAiScriptTable + 4, kIdle);
  put_u32(kAiScriptTable + 12, kMovement);
  cs(kP).facing = 0x00012345;

  // Neutral x and z: idle, whatever y holds.
  guest::at<VolleyVec3>(base, kVector) = {k0, 9.0f, k0};
  target(kP).move = {5.0f, 5.0f, 5.0f};
  target(kP).second.x = 6.0f;
  s(kP).angle = 77;
  ctx.r3 = kP;
  ctx.r4 = kVector;
  sub_82678EB0(ctx, base);
  EXPECT_EQ(s(kP).position.get(), kIdle);
  EXPECT_EQ(target(kP).move.x.get(), k0);
  EXPECT_EQ(target(kP).move.y.get(), k0);
  EXPECT_EQ(target(kP).move.z.get(), k0);
  EXPECT_EQ(target(kP).second.x.get(), 6.0f);
  EXPECT_EQ(s(kP).angle.get(), 77u);

  // Neutral x, z = -2: x becomes 2, the direction is atan2(2, 2) = π/4, and
  // the vector (2, K0, -2) is scaled to unit length with the float at +12.
  guest::at<VolleyVec3>(base, kVector) = {k0, 9.0f, -2.0f};
  ctx.r3 = kP;
  ctx.r4 = kVector;
  sub_82678EB0(ctx, base);
  EXPECT_EQ(s(kP).position.get(), kMovement);
  EXPECT_EQ(s(kP).angle.get(), 0x00012345u - 785);
  const float len = std::sqrt(8.0f + k0 * k0);
  EXPECT_NEAR(target(kP).move.x.get(), 2.0f / len, 1e-6);
  EXPECT_NEAR(target(kP).move.y.get(), k0 / len, 1e-6);
  EXPECT_NEAR(target(kP).move.z.get(), -2.0f / len, 1e-6);
  EXPECT_NEAR(target(kP).second.x.get(), 6.0f / len, 1e-6);
  EXPECT_EQ(f32(kVector), k0);  // the caller's vector is not written
  EXPECT_EQ(f32(kVector + 8), -2.0f);

  // A zero +12 stays zero; a direction below the axis gives a negative angle.
  target(kP).second.x = 0.0f;
  guest::at<VolleyVec3>(base, kVector) = {1.0f, 0.0f, 1.0f};
  ctx.r3 = kP;
  ctx.r4 = kVector;
  sub_82678EB0(ctx, base);
  EXPECT_EQ(s(kP).angle.get(), 0x00012345u + 785);
  EXPECT_EQ(target(kP).second.x.get(), 0.0f);
}

TEST_F(VolleyballActionQueueTest, WalkTimeIsTheTravelMeasureLessTheGivenTimeScaled) {
  put_f32(kNeutralFloat, 0.25f);
  put_f32(0x823EBD8C, 0.5f);
  // The travel measure between the two points is 10 (an offset along x).
  guest::at<VolleyVec3>(base, 0x40001000) = {13.0f, 5.0f, -2.0f};
  guest::at<VolleyVec3>(base, 0x40002000) = {3.0f, -1.0f, -2.0f};
  const std::pair<float, float> cases[] = {{4.0f, 3.0f}, {9.875f, 0.125f}, {12.0f, 0.125f}};
  for (const auto& [x, expected] : cases) {
    ctx.r3 = 0x40001000;
    ctx.r4 = 0x40002000;
    ctx.f1 = x;
    sub_826790C0(ctx, base);
    EXPECT_EQ(ctx.f1, expected) << x;
  }
}

TEST_F(VolleyballActionQueueTest, FollowUpScriptByTheFixedHeightChoice) {
  constexpr uint32_t kNoChoice = 0x82C60200, kChoice = 0x82C60300;
  put_u32(kAiScriptTable + 32, kNoChoice);
  put_u32(kAiScriptTable + 36, kChoice);
  // One height option the player at the origin reaches when the action needs
  // fewer than the 18 frames left; the others never pass.
  flight(0, 0, 0, 1.0f, 20.0f, 0, 2.0f, 0);
  ball(base).ball_t = 2.0f;
  cs(kP).position = {0, 0, 0};
  cs(kP ^ 2).position = {100.0f, 0, 0};
  for (uint32_t k = 0; k < 4; ++k) {
    auto& o = guest::at<VolleyHeightOption>(base, 0x82B1D798 + 24 * k);
    o.height = k == 0 ? 0.0f : 500.0f;
    o.max_distance = 30.0f;
    for (uint16_t q = 0; q < 4; ++q) o.actions[q] = 600 + q;
  }
  guest::at<VolleyActionTable>(base, kActionTable + 32 * 600).wait_mode = 3;
  for (const auto& [frames, script] : {std::pair{17, kChoice}, std::pair{18, kNoChoice}}) {
    timing(600).contact_frames = static_cast<uint16_t>(frames);
    ctx.r3 = kP;
    sub_82679698(ctx, base);
    EXPECT_EQ(s(kP).position.get(), script) << frames;
  }
}

}  // namespace
}  // namespace velra::test
