// One contestant's step of the pushing contest: floor following, the reach
// refresh, leaving the floor when out, and the attack window's frames.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/pushing_contests/push_contest_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kJoints = 0x833B5310;
constexpr float kFloorOffset = 0.125f, kReach = 0.75f;

class PushContestContestantStepTest : public PushContestFixture {
 protected:
  void SetUp() override {
    PushContestFixture::SetUp();
    put_f32(0x821CB088, kFloorOffset);
    put_f32(0x821CD694, kReach);
    for (uint32_t i = 0; i < 2; ++i) {
      put_u8(character(i) + 10, 1);
      set_pword(i, 28, 1);
      set_pword(i, 0, 80);
    }
  }
  void put_vec(uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
  }
  void step(uint32_t i) {
    calls.clear();
    ctx.r3 = kR;
    ctx.r4 = i;
    sub_8269BF60(ctx, base);
  }
};

TEST_F(PushContestContestantStepTest, StandsOnTheTiltedFloorAndRefreshesItsReach) {
  set_real(64, 1.0f);
  set_real(68, 2.0f);
  set_real(72, 3.0f);
  set_real(80, 0.1f);
  set_real(88, 0.3f);
  put_f32(character(1) + 12, 5.0f);
  put_f32(character(1) + 16, 99.0f);
  put_f32(character(1) + 20, -1.0f);
  // The reach is refreshed as the horizontal distance of the support nearer
  // the centre: support B at (3, 4) from it, support A farther out.
  put_vec(player(1) + 112, 4.0f, 0.0f, 7.0f);
  put_vec(kJoints + 2048 + 240, 4.0f, 0.0f, 4.0f);
  put_vec(kJoints + 2048 + 624, 0.0f, -6.0f, 0.0f);
  put_f32(player(0) + 196, 9.0f);
  put_f32(player(1) + 196, 9.0f);
  step(1);
  const float floor =
      static_cast<float>(std::tan(0.3f)) * 4.0f - static_cast<float>(std::tan(0.1f)) * -4.0f;
  EXPECT_FLOAT_EQ(f32(character(1) + 16), 2.0f + floor + kFloorOffset);
  EXPECT_FLOAT_EQ(f32(player(1) + 196), 5.0f);
  EXPECT_EQ(f32(player(0) + 196), 9.0f);

  // Off the floor, the height is left to the motion.
  set_pword(1, 28, 0);
  put_f32(character(1) + 16, 99.0f);
  step(1);
  EXPECT_EQ(f32(character(1) + 16), 99.0f);
}

TEST_F(PushContestContestantStepTest, CharacterNotTakingPartDoesNothing) {
  put_u8(character(0) + 10, 0);
  set_pword(0, 0, 5);
  set_pword(0, 4, 1);
  set_elapsed(0, 6);
  put_f32(character(0) + 16, 99.0f);
  step(0);
  EXPECT_EQ(f32(character(0) + 16), 99.0f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(pword(0, 40), 0);
}

TEST_F(PushContestContestantStepTest, ContestantWhoIsOutLeavesTheFloor) {
  struct Case {
    const char* name;
    int32_t out;
    float a_y, b_y, reach;
    int32_t on_floor;
  };
  // Joint base y 0.5; the support joints' own heights below it. Support A
  // stands `reach` out from the centre along x, support B farther.
  const Case cases[] = {
      {"both supports above the plane", 2, -0.25f, -0.375f, 0.0f, 0},
      {"one support on the plane", 2, -0.5f, 0.25f, 0.0f, 1},
      {"one support on the plane, reaching out past the unit", 2, -0.5f, 0.25f, 1.5f, 0},
      {"reaching out exactly the unit", 2, -0.5f, 0.25f, 1.0f, 1},
      {"the other contestant is out", 1, -0.25f, -0.375f, 1.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_word(24, c.out);
    set_pword(1, 28, 1);
    put_vec(player(1) + 112, c.reach, 0.5f, 0.0f);
    put_vec(kJoints + 2048 + 240, 0.0f, c.a_y, 0.0f);
    put_vec(kJoints + 2048 + 624, 1.0f, c.b_y, 1.0f);
    // A stale reach that would give the other answer: the step measures anew.
    put_f32(player(1) + 196, c.reach > 1.0f ? 0.0f : 1.5f);
    step(1);
    EXPECT_EQ(pword(1, 28), c.on_floor);
  }
}

TEST_F(PushContestContestantStepTest, LeavingTheFloorMeasuresFromTheTiltedPlane) {
  // The floor rises by tan(0.5) per unit of x; support A stands 1 unit out.
  set_word(24, 1);
  set_real(88, 0.5f);
  put_vec(player(0) + 112, 1.0f, 0.5f, 0.0f);
  put_vec(kJoints + 240, 0.0f, 0.0f, 0.0f);
  put_vec(kJoints + 624, -1.0f, 0.0f, 0.0f);
  step(0);
  EXPECT_EQ(pword(0, 28), 1);  // A at 0.5 lies below the floor's 0.546
  put_vec(player(0) + 112, 1.0f, 0.625f, 0.0f);
  step(0);
  EXPECT_EQ(pword(0, 28), 0);
}

TEST_F(PushContestContestantStepTest, AttackWindowOpensAndClosesOnItsFrames) {
  struct Case {
    int32_t move, frame;
    int32_t window, mode;
    float reach;
  };
  constexpr float kStale = 9.0f;  // window -1: neither opens nor closes
  const Case cases[] = {
      {4, 6, 1, 2, kReach},    {6, 6, 1, 2, kReach},   {5, 9, 0, 3, kStale},
      {13, 11, 1, 2, kReach},  {15, 14, 0, 3, kStale}, {22, 5, 1, 2, 0.0f},
      {24, 13, 0, 3, kStale},  {5, 7, -1, 1, kStale},  {5, 11, -1, 1, kStale},
      {3, 6, -1, 1, kStale},   {7, 6, -1, 1, kStale},  {12, 11, -1, 1, kStale},
      {16, 14, -1, 1, kStale}, {21, 5, -1, 1, kStale}, {25, 13, -1, 1, kStale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.move << " frame " << c.frame);
    set_pword(1, 0, c.move);
    set_pword(1, 4, 2);
    set_pword(1, 8, 1);
    set_elapsed(1, c.frame);
    // A window that is open at a closing frame, closed at an opening one.
    const int32_t before = c.window == 1 ? 0 : 1;
    set_pword(1, 40, before);
    put_f32(player(1) + 48, kStale);
    put_f32(player(1) + 64, kStale);
    step(1);
    EXPECT_EQ(pword(1, 40), c.window == -1 ? before : c.window);
    EXPECT_EQ(pword(1, 8), c.mode);
    EXPECT_EQ(f32(player(1) + 48), c.reach);
    if (c.window == 1) {
      EXPECT_EQ(f32(player(1) + 64), 0.0f);
    }
  }
  // A window closing outside the attacking states keeps the mode.
  set_pword(1, 0, 5);
  set_pword(1, 4, 4);
  set_pword(1, 8, 0);
  set_pword(1, 40, 1);
  set_elapsed(1, 9);
  step(1);
  EXPECT_EQ(pword(1, 40), 0);
  EXPECT_EQ(pword(1, 8), 0);
}

}  // namespace
}  // namespace velra::test
