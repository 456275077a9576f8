// Computer player positioning: the walk's start and stop distances, the
// formation slot and cover positions, the choice of the positioning mode and
// the target each mode sets.
#include <cmath>
#include <limits>

#include "computer_player_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlots = 0x82B1D320;
constexpr uint32_t kNearNet = 0x821CE10C;
constexpr uint32_t kChaseScale = 0x821CE85C, kChaseFloor = 0x82064494;
constexpr uint32_t kRandomScale = 0x823EC090;
constexpr uint32_t kOpposite = 0x8228B9B0;
constexpr int kMovementScript = 3;

// The movement vector the walk hands to player p.
VolleyMoveTarget& move_target(uint8_t* base, uint32_t p) {
  return guest::at<VolleyMoveTarget>(base, kMoveTargets + sizeof(VolleyMoveTarget) * p);
}

class ComputerPositioningTest : public ComputerPlayerTest {
 protected:
  void SetUp() override {
    ComputerPlayerTest::SetUp();
    put_f32(kParams + 140, 1.5f);  // stopping radius
  }
  void target(uint32_t p, float x, float z) {
    plan(p).walk_target.x = x;
    plan(p).walk_target.z = z;
  }
};

TEST_F(ComputerPositioningTest, WalkStartsAndStopsAtItsDistances) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Target 5 away; 3.5 beyond the stopping radius (not in phase 2).
  struct Case {
    uint8_t phase, moving;
    float radius, start, stop;
    bool walks;
  };
  const Case cases[] = {
      {3, 0, 1.5f, 3.5f, 3.5f, true},   // equal to both distances walks
      {3, 0, 1.5f, 3.6f, 0.0f, false},  // too near to start
      {2, 0, 1.5f, 5.0f, 5.0f, true},   // phase 2 keeps the full distance
      {3, 1, 1.5f, 9.0f, 3.5f, true},   // moving goes on above the stop distance
      {3, 1, 1.5f, 0.0f, 3.6f, false},  // and stops below it
      {3, 0, 7.0f, 0.0f, 0.0f, true},   // beyond the radius: 0, not -2
      {3, 0, nan, 9.0f, 9.0f, false},   // a NaN difference gives 0
  };
  for (const Case& c : cases) {
    kMatchPhase(base) = c.phase;
    cs(1).position = {1.0f, 0.0f, -1.0f};
    target(1, 4.0f, 3.0f);
    plan(1).moving = c.moving;
    plan(1).walking = 7;
    plan(1).walk_start = c.start;
    plan(1).walk_stop = c.stop;
    ai_script(base, 1).position = script(6);
    move_target(base, 1).move = {9.0f, 9.0f, 9.0f};
    run(sub_8267D968, 1);
    EXPECT_EQ(plan(1).moving, c.walks ? 1 : 0) << c.radius << " " << c.start;
    const VolleyVec3& walked = move_target(base, 1).move;
    if (c.walks) {
      EXPECT_EQ(plan(1).walking.get(), 1u);
      EXPECT_FLOAT_EQ(plan(1).direction.x.get(), 0.6f);
      EXPECT_EQ(plan(1).direction.y.get(), 0.0f);
      EXPECT_FLOAT_EQ(plan(1).direction.z.get(), 0.8f);
      EXPECT_FLOAT_EQ(walked.x.get(), 0.6f);
      EXPECT_FLOAT_EQ(walked.z.get(), 0.8f);
      EXPECT_EQ(started(1), kMovementScript);
    } else {
      EXPECT_EQ(walked.x.get(), 9.0f);
      EXPECT_EQ(plan(1).walking.get(), 7u);
      EXPECT_EQ(started(1), 1);
    }
  }
}

TEST_F(ComputerPositioningTest, SlotPositionIsMirroredForTheFarEnd) {
  put_f32(kNeutralFloat, 0.25f);
  put_f32(kSlots + 16, 1.25f);
  put_f32(kSlots + 20, -3.5f);
  constexpr uint32_t kOut = 0x40002000;
  struct Case {
    uint32_t p, side;
    float x, z;
  };
  for (const Case c : {Case{0, 0, 1.25f, -3.5f}, Case{1, 0, -1.25f, 3.5f}, Case{2, 1, -1.25f, 3.5f},
                       Case{3, 1, 1.25f, -3.5f}}) {
    kSideWord(base) = c.side;
    plan(c.p).slot_request = 0;
    plan(c.p).slot = 2;
    guest::at<VolleyVec3>(base, kOut) = {9.0f, 9.0f, 9.0f};
    run(sub_8267F658, c.p, kOut);
    EXPECT_EQ(guest::at<VolleyVec3>(base, kOut).x.get(), c.x) << c.p;
    EXPECT_EQ(guest::at<VolleyVec3>(base, kOut).y.get(), 0.25f);
    EXPECT_EQ(guest::at<VolleyVec3>(base, kOut).z.get(), c.z);
  }
  plan(0).slot_request = 0xFF;
  guest::at<VolleyVec3>(base, kOut) = {9.0f, 9.0f, 9.0f};
  run(sub_8267F658, 0, kOut);
  EXPECT_EQ(guest::at<VolleyVec3>(base, kOut).x.get(), 9.0f);
  EXPECT_EQ(guest::at<VolleyVec3>(base, kOut).y.get(), 9.0f);
}

TEST_F(ComputerPositioningTest, CoverPositionHoldsTheDepthAndTakesTheSide) {
  put_f32(0x8228BD68, 2.0f);  // nearest depth
  put_f32(0x82289314, 6.0f);  // farthest depth
  put_f64(0x823EB910, 2.5);
  put_f64(0x823EB918, 5.5);
  put_f32(0x821CE398, -1.0f);
  put_f32(kGravityFactor, 1.0f);
  put_f32(kOpposite, -1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float z, partner_x;
    uint32_t side;
    float out_x, out_z;
  };
  const Case cases[] = {
      {-3.0f, 0.0f, 1, 7.0f, 3.0f},    {1.9f, -1.5f, 1, 1.0f, 2.5f}, {2.0f, 1.5f, 1, -1.0f, 2.0f},
      {-5.99f, -1.0f, 1, 7.0f, 5.99f}, {6.0f, 1.0f, 1, 7.0f, 5.5f},  {nan, 0.0f, 1, 7.0f, 2.5f},
      {-3.0f, 0.0f, 0, 7.0f, -3.0f},  // the team at side word p AND 1 is mirrored
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side;
    cs(2).position.z = c.z;
    cs(0).position.x = c.partner_x;
    target(2, 7.0f, 8.0f);
    run(sub_8267F968, 2);
    EXPECT_EQ(plan(2).walk_target.x.get(), c.out_x) << c.z << " " << c.partner_x;
    EXPECT_FLOAT_EQ(plan(2).walk_target.z.get(), c.out_z) << c.z;
  }
}

class ComputerPositioningModeTest : public ComputerPositioningTest {
 protected:
  void SetUp() override {
    ComputerPositioningTest::SetUp();
    put_f32(kNearNet, 2.0f);
    put_f32(kChaseScale, 3.0f);
    put_f32(kChaseFloor, 2.0f);
    put_f32(kRandomScale, 1.0f / 1024);
  }
  // The decision of who takes the ball gives `mine` through the team's taker
  // byte: player 2 is the taker, player 0 is not.
  uint32_t goer(bool mine) {
    team(0).taker = 2;
    return mine ? 2 : 0;
  }
  // With the ball on team 0's side after its own contact, the ball is the
  // players' to play while the team has touched it at most twice.
  void ball_is_mine(bool mine) { team(0).touches = mine ? 2 : 3; }
  uint8_t mode(uint32_t p, bool mine) {
    ball_is_mine(mine);
    run(sub_8267DAD8, p);
    return plan(p).mode;
  }
};

TEST_F(ComputerPositioningModeTest, WithoutTheBallTheKindAndCoverChoose) {
  struct Case {
    uint8_t kind, cover;
    float z, partner_z;
    uint8_t mode;
  };
  const Case cases[] = {
      {2, 1, 0.0f, 9.0f, 5}, {1, 0, 9.0f, 0.0f, 4}, {0, 1, -2.0f, 2.0f, 4}, {0, 1, 1.0f, -0.5f, 1},
      {0, 1, 2.5f, 3.0f, 1}, {0, 0, 0.0f, 1.0f, 1}, {3, 1, 1.0f, 1.5f, 4},  {0, 2, 1.0f, 1.5f, 1},
  };
  for (const Case& c : cases) {
    plan(0).positioning_kind = c.kind;
    plan(0).cover = c.cover;
    cs(0).position.z = c.z;
    cs(2).position.z = c.partner_z;
    EXPECT_EQ(mode(0, 0), c.mode) << int{c.kind} << " " << c.z;
  }
}

TEST_F(ComputerPositioningModeTest, WithTheBallTheTakerHoldsOrChases) {
  const uint32_t other = goer(false), mine = goer(true);
  plan(other).mode = 0;
  EXPECT_EQ(mode(other, 1), 1) << "the partner takes it";

  ball(base).rally_mode = 2;
  plan(mine).mode = 1;
  draws_give({});
  EXPECT_EQ(mode(mine, 1), 2);
  EXPECT_EQ(draws(), 0u);

  // Turning to chase re-arms the countdown and a random threshold, raised to
  // the floor: 3 · 512/1024 = 1.5 becomes 2, 3 · 2048/1024 = 6 stays.
  ball(base).rally_mode = 0;
  for (const auto& [drawn, threshold] : {std::pair{512u, 2.0f}, std::pair{2048u, 6.0f}}) {
    draws_give({drawn});
    plan(mine).mode = 4;
    plan(mine).chase_countdown = 9;
    EXPECT_EQ(mode(mine, 1), 0);
    EXPECT_EQ(plan(mine).chase_countdown.get(), 0);
    EXPECT_EQ(plan(mine).chase_threshold.get(), threshold);
    EXPECT_EQ(draws(), 1u);
  }
  // Staying in chase, or turning to it while paused, keeps both.
  for (const uint8_t previous : {0, 5}) {
    draws_give({4096});
    plan(mine).mode = previous;
    kPauseByte(base) = previous == 0 ? 0 : 1;
    plan(mine).chase_countdown = 9;
    EXPECT_EQ(mode(mine, 1), 0);
    EXPECT_EQ(plan(mine).chase_countdown.get(), 9);
    EXPECT_EQ(plan(mine).chase_threshold.get(), 6.0f);
    EXPECT_EQ(draws(), 0u);
  }
}

TEST_F(ComputerPositioningModeTest, ChaseCountsDownThenTargetsTheBall) {
  // Player 2 chases: the ball is its to play, it is the taker, mode was 0.
  goer(true);
  ball_is_mine(true);
  plan(2).mode = 0;
  plan(2).chase_threshold = 2.0f;
  record(2).chase_gauge = 2.0f;
  plan(2).chase_countdown = 2;
  plan(2).walking = 5;
  run(sub_8267DC38, 2);
  EXPECT_EQ(plan(2).chase_countdown.get(), 1);
  EXPECT_EQ(started(2), 1);
  EXPECT_EQ(plan(2).walking_copy.get(), 5u);

  kPauseByte(base) = 1;
  ai_script(base, 2).position = script(6);
  run(sub_8267DC38, 2);
  EXPECT_EQ(plan(2).chase_countdown.get(), 1) << "paused";
  EXPECT_EQ(started(2), 1);

  kPauseByte(base) = 0;
  record(2).chase_gauge = 1.5f;  // below the threshold
  ai_script(base, 2).position = script(6);
  run(sub_8267DC38, 2);
  EXPECT_EQ(plan(2).chase_countdown.get(), 0);
  EXPECT_EQ(started(2), 1);
  EXPECT_EQ(plan(2).walking.get(), 5u);

  // Now the target is where the ball will be; the walk flag is cleared first.
  record(2).chase_gauge = 2.0f;
  ai_script(base, 2).position = script(6);
  put_f32(kGravityFactor, 0.5f);
  plan(2).moving = 0;
  run(sub_8267DC38, 2);
  EXPECT_EQ(plan(2).walk_stop.get(), 0.5f);
  EXPECT_EQ(plan(2).walk_start.get(), 1.0f);
  EXPECT_EQ(started(2), 1) << "too near to start the walk";
  EXPECT_EQ(plan(2).walking.get(), 0u);
  EXPECT_EQ(plan(2).walking_copy.get(), 0u);
}

TEST_F(ComputerPositioningModeTest, SlotBlockLineAndCoverModesSetTheirTargets) {
  put_f32(kSlots + 8, 3.0f);
  put_f32(kSlots + 12, 4.0f);
  plan(0).slot = 1;
  plan(0).slot_request = 1;
  cs(0).position = {0.0f, 0.0f, 0.0f};
  plan(0).walk_start = 0.0f;
  plan(0).walk_stop = 0.0f;
  put_f32(kParams + 140, 0.0f);
  const VolleyVec3& walked = move_target(base, 0).move;

  // Mode 1 for a kind-2 player whom the partner leaves the ball: its slot.
  goer(false);
  team(0).taker = 2;
  plan(0).positioning_kind = 2;
  ball_is_mine(true);
  run(sub_8267DC38, 0);
  EXPECT_EQ(plan(0).mode, 1);
  EXPECT_EQ(plan(0).walk_target.x.get(), 3.0f);
  EXPECT_EQ(plan(0).walk_target.z.get(), 4.0f);
  EXPECT_FLOAT_EQ(walked.z.get(), 0.8f);

  // Mode 4 with a block line point takes it; without one the slot. Opponent 1
  // spikes from (1, ·, 2) toward (−8, ·, −4): its line crosses the net at
  // x = 1 + (−9)·(0 − 2)/(−4 − 2) = −2.
  plan(0).positioning_kind = 1;
  ball_is_mine(false);
  attack_record(base).attacker = 1;
  cs(1).action_state = 4;
  ball(base).contact_code = 5;
  ball(base).plan_contact = {1.0f, 7.0f, 2.0f};
  ball(base).target = {-8.0f, 0.0f, -4.0f};
  plan(0).walk_target = {9.0f, 9.0f, 9.0f};
  run(sub_8267DC38, 0);
  EXPECT_EQ(plan(0).mode, 4);
  EXPECT_FLOAT_EQ(plan(0).walk_target.x.get(), -2.0f);
  EXPECT_EQ(plan(0).walk_target.y.get(), 0.0f);
  EXPECT_EQ(plan(0).walk_target.z.get(), 0.0f);
  EXPECT_FLOAT_EQ(walked.x.get(), -1.0f);
  cs(1).action_state = 0;  // no attack: no line
  move_target(base, 0).move = {9.0f, 9.0f, 9.0f};
  run(sub_8267DC38, 0);
  EXPECT_EQ(plan(0).walk_target.x.get(), 3.0f);
  EXPECT_FLOAT_EQ(walked.z.get(), 0.8f);

  // Mode 5: the cover position.
  plan(0).positioning_kind = 2;
  put_f64(0x823EB918, 4.5);  // |z| = 0 is not below the farthest depth 0
  put_f32(kOpposite, -1.0f);
  kSideWord(base) = 1;
  run(sub_8267DC38, 0);
  EXPECT_EQ(plan(0).mode, 5);
  EXPECT_EQ(plan(0).walk_target.z.get(), 4.5f);
}

TEST_F(ComputerPositioningTest, BallTargetIsThePredictedOrTheLandingPoint) {
  // The ball is back at h = 0.5 at τ = 4, at x = 9, z = −2.
  falling_flight();
  VolleyBallState& b = ball(base);
  b.target = {-7.0f, 0.0f, 6.0f};
  cs(3).position = {100.0f, 0.0f, 100.0f};
  struct Case {
    float clock, x, z;
  };
  // dt = 4 − t + 1: at t = 4 it is 1 (predicted), at t = 5.5 −0.5 (landing).
  for (const Case c : {Case{1.0f, 9.0f, -2.0f}, Case{4.0f, 9.0f, -2.0f}, Case{5.5f, -7.0f, 6.0f}}) {
    b.ball_t = c.clock;
    plan(3).walking = 3;
    run(sub_8267D888, 3);
    EXPECT_FLOAT_EQ(plan(3).walk_target.x.get(), c.x) << c.clock;
    EXPECT_FLOAT_EQ(plan(3).walk_target.z.get(), c.z) << c.clock;
    EXPECT_EQ(plan(3).walk_start.get(), 1.0f);
    EXPECT_EQ(plan(3).walk_stop.get(), 0.5f);
    EXPECT_EQ(plan(3).walking.get(), 1u) << "walks from far away";
  }
}

}  // namespace
}  // namespace velra::test
