// The pushing contest's move choice: the newest direction event turned to
// the contestant's side, the gates, the push direction and the platform
// kicks.
#include <gtest/gtest.h>

#include "minigames/pushing_contests/push_contest_fixture.h"

namespace velra::test {
namespace {

// Plants direction events in the histories, calls sub_8269E118 for one contestant, and reads back
// the started move, the push direction and the kick left in real(116). SetUp gives push, back and
// the two side steps one move each, with a different kick value for push, back and follow-up, so
// the result shows which branch ran. The contestant's current move, state, elapsed frames and busy
// byte decide whether a new move may start, so tests that loop over cases set these again before
// choosing.
constexpr float kPushKick = 0.5f, kBackKick = 0.25f, kFollowKick = 0.125f;
// One member per group, so that no draw is made.
constexpr int32_t kPush = 5, kBack = 23, kSideA = 26, kSideB = 29;

class PushContestMoveChoiceTest : public PushContestFixture {
 protected:
  void SetUp() override {
    PushContestFixture::SetUp();
    put_f32(0x8228A5F0, kPushKick);
    put_f32(0x821CB0D0, kBackKick);
    put_f32(0x821CB0CC, kFollowKick);
    clear_groups();
    put_move(kPush, {.motion = 105, .state = 1, .group = 4});
    put_move(kBack, {.motion = 123, .state = 4, .group = 22});
    put_move(kSideA, {.motion = 126, .state = 5, .group = 25});
    put_move(kSideB, {.motion = 129, .state = 5, .group = 28});
    for (uint32_t i = 0; i < 2; ++i) {
      set_pword(i, 20, pc::kNoMove);
      set_pword(i, 24, pc::kNoMove);
    }
    // The offset from contestant 0 at (1, 2) to contestant 1 at (4, 6) is (3, 4), of length 5, so
    // the push directions are exactly (0.6, 0.8) and its negative.
    put_f32(character(0) + 12, 1.0f);
    put_f32(character(0) + 20, 2.0f);
    put_f32(character(1) + 12, 4.0f);
    put_f32(character(1) + 20, 6.0f);
    put_u8(character(1) + 58, 1);
    set_draws({});
  }
  void x_event(uint32_t i, uint32_t k, int32_t v) { set_word(644 + 32 * i + 4 * k, v); }
  void y_event(uint32_t i, uint32_t k, int32_t v) { set_word(708 + 32 * i + 4 * k, v); }
  void choose(uint32_t i) {
    ctx.r3 = kR;
    ctx.r4 = i;
    sub_8269E118(ctx, base);
  }
  std::vector<float> direction(uint32_t i) const {
    std::vector<float> d;
    for (uint32_t k = 0; k < 4; ++k) d.push_back(f32(player(i) + 160 + 4 * k));
    return d;
  }
};

TEST_F(PushContestMoveChoiceTest, ForwardOfContestantOneIsALeftEvent) {
  // Slot 2 is an event two frames old; it still counts because slots 0 and 1 are empty.
  x_event(1, 2, -1);
  choose(1);
  EXPECT_EQ(pword(1, 0), kPush);
  EXPECT_EQ(pword(1, 8), 1);  // started by a decision
  EXPECT_EQ(pword(1, 176), 1);
  EXPECT_EQ(pword(1, 180), 1);
  EXPECT_EQ(direction(1), (std::vector<float>{-0.6f, 0.0f, -0.8f, 0.0f}));
  EXPECT_FLOAT_EQ(real(116), kPushKick);
  EXPECT_EQ(draws_made(), 0u);
}

TEST_F(PushContestMoveChoiceTest, NewestEventOfEitherAxisCounts) {
  struct Case {
    const char* name;
    uint32_t i;
    int32_t x_slot, x, y_slot, y;  // slot -1: no event
    int32_t move;
    float kick;
  };
  const Case cases[] = {
      {"contestant 0, right is forward", 0, 0, 1, -1, 0, kPush, kPushKick},
      {"contestant 0, left is back", 0, 3, -1, -1, 0, kBack, kBackKick},
      {"contestant 1, right is back", 1, 7, 1, -1, 0, kBack, kBackKick},
      {"x and y in one slot: x wins", 0, 1, 1, 1, 1, kPush, kPushKick},
      {"a newer y wins over an older x", 0, 2, 1, 1, 1, kSideA, 0.0f},
      {"contestant 0, down", 0, -1, 0, 4, -1, kSideB, 0.0f},
      {"contestant 1 up, turned twice by side and mirror", 1, -1, 0, 0, 1, kSideA, 0.0f},
      {"contestant 1 down", 1, -1, 0, 6, -1, kSideB, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An entry left by an earlier case could sit in a lower slot and win as the newer event.
    for (uint32_t k = 0; k < 8; ++k) {
      x_event(c.i, k, 0);
      y_event(c.i, k, 0);
    }
    if (c.x_slot >= 0) x_event(c.i, c.x_slot, c.x);
    if (c.y_slot >= 0) y_event(c.i, c.y_slot, c.y);
    // Move and state 0 make the contestant idle, so the move started by an earlier case cannot
    // hold this one back.
    set_pword(c.i, 0, 0);
    set_pword(c.i, 4, 0);
    // A remembered last move is left out when its group is drawn from. Contestant 1 steps back
    // right after contestant 0 did, and the one-member group would have nothing left to give.
    for (uint32_t i = 0; i < 2; ++i) set_pword(i, 24, pc::kNoMove);
    // Side steps expect a kick of 0, which the kick of an earlier case would hide.
    set_real(116, 0.0f);
    choose(c.i);
    EXPECT_EQ(pword(c.i, 0), c.move);
    EXPECT_FLOAT_EQ(real(116), c.kick);
  }
}

TEST_F(PushContestMoveChoiceTest, StepBackReleasesTheBraceAndKeepsTheDirection) {
  set_pword(0, 176, 1);
  // The computed direction would put 0.6 here, so 0.25 surviving shows that stepping back writes
  // no direction.
  put_f32(player(0) + 160, 0.25f);
  x_event(0, 0, -1);
  choose(0);
  EXPECT_EQ(pword(0, 0), kBack);
  EXPECT_EQ(pword(0, 176), 0);
  EXPECT_FLOAT_EQ(f32(player(0) + 160), 0.25f);
}

TEST_F(PushContestMoveChoiceTest, FollowUpPushWithinTheFirstFiveFramesOfStateThree) {
  constexpr int32_t kCurrent = 40;
  put_move(kCurrent, {.motion = 140, .state = 3, .cancel_frame = 0});
  put_move(kCurrent - 9, {.motion = 131, .state = 2, .group = 4});
  // Frames 5 and 6 lie on either side of the follow-up limit. At 5 the push starts although the
  // cancel frame is 0; at 6 the same event is refused.
  for (int32_t elapsed : {5, 6}) {
    SCOPED_TRACE(elapsed);
    set_pword(0, 0, kCurrent);
    set_pword(0, 4, 3);
    set_pword(0, 176, 0);
    set_real(116, 0.0f);
    set_elapsed(0, elapsed);
    x_event(0, 4, 1);
    choose(0);
    if (elapsed == 5) {
      // The move 9 below, not a draw from group 4 (which now has two members).
      EXPECT_EQ(pword(0, 0), kCurrent - 9);
      EXPECT_EQ(pword(0, 176), 1);
      EXPECT_EQ(direction(0), (std::vector<float>{0.6f, 0.0f, 0.8f, 0.0f}));
      EXPECT_FLOAT_EQ(real(116), kFollowKick);
    } else {
      // The ordinary gate: cancel frame 0 never opens.
      EXPECT_EQ(pword(0, 0), kCurrent);
      EXPECT_FLOAT_EQ(real(116), 0.0f);
    }
  }
  EXPECT_EQ(draws_made(), 0u);
}

TEST_F(PushContestMoveChoiceTest, GatesOfABusyContestant) {
  constexpr int32_t kCurrent = 50;
  struct Case {
    const char* name;
    int32_t state, cancel, elapsed;
    uint8_t busy;
    int32_t x, y;
    bool starts;
  };
  const Case cases[] = {
      {"side step: a push starts at once", 5, 0, 0, 1, 1, 0, true},
      {"side step: another side step waits", 5, 0, 0, 1, 0, 1, false},
      {"side step: another side step in the cancel window", 5, 8, 8, 0, 0, 1, true},
      {"attacking before the cancel frame", 1, 8, 7, 0, 1, 0, false},
      {"attacking at the cancel frame", 1, 8, 8, 0, 1, 0, true},
      {"attacking at the cancel frame but busy", 1, 8, 30, 1, 1, 0, false},
      {"cancel frame 0 never cuts", 4, 0, 1000, 0, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_move(kCurrent, {.state = c.state, .cancel_frame = c.cancel});
    set_pword(0, 0, kCurrent);
    set_pword(0, 4, c.state);
    set_elapsed(0, c.elapsed);
    put_u8(character(0) + 56, c.busy);
    // Both axes are written, zeros included, so the event of the previous case cannot remain in
    // slot 0.
    x_event(0, 0, c.x);
    y_event(0, 0, c.y);
    choose(0);
    // Move 50 is given no group, so a changed move id means that a new move started. With cancel
    // frame 8, elapsed 7 is refused and 8 accepted, but a set busy byte refuses even 30.
    EXPECT_EQ(pword(0, 0) != kCurrent, c.starts);
  }
}

TEST_F(PushContestMoveChoiceTest, NothingOnceSomebodyIsOut) {
  // The contestant is idle and has a forward event, which would otherwise start a push, so the
  // word at 24 alone holds it back.
  set_word(24, 2);
  x_event(0, 0, 1);
  choose(0);
  EXPECT_EQ(pword(0, 0), 0);
  EXPECT_EQ(pword(0, 176), 0);
  EXPECT_EQ(real(116), 0.0f);
}

TEST_F(PushContestMoveChoiceTest, ContestantsOnOnePointKeepTheLastPushDirection) {
  // With both at (1, 2) the offset has no length to divide by. The push still starts, using the
  // direction (0, 0, 1, 0) stored beforehand.
  put_f32(character(1) + 12, 1.0f);
  put_f32(character(1) + 20, 2.0f);
  put_f32(player(0) + 160, 0.0f);
  put_f32(player(0) + 168, 1.0f);
  x_event(0, 0, 1);
  choose(0);
  EXPECT_EQ(pword(0, 0), kPush);
  EXPECT_EQ(direction(0), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
}

}  // namespace
}  // namespace velra::test
