// The tug of war's pairing step: the class update from the coming motion and
// the rules that make one character answer the other.
#include "minigames/pushing_contests/tug_of_war_fixture.h"

namespace velra::test {
namespace {

// Request tables of the rules, numbered 1 to 6 in the entries the fixture
// writes (0x1000 * n + class).
constexpr uint32_t kBothPull = 0x82AC02A2, kAnswer = 0x82AC02A8, kKindTwoAnswer = 0x82AC02AE;
constexpr uint32_t kPhaseAnswer = 0x82AC02C6, kEffortAnswer = 0x82AC02CC,
                   kClosedAnswer = 0x82AC02D2;
constexpr uint16_t kNone = 0xFFFF;

class TugOfWarPairingTest : public TugOfWarFixture {
 protected:
  void SetUp() override {
    TugOfWarFixture::SetUp();
    request_tables(
        {kBothPull, kAnswer, kKindTwoAnswer, kPhaseAnswer, kEffortAnswer, kClosedAnswer});
    motion(0, 0, 0, kNoMotion);
    player(base, 0).motion_class = 0;
    player(base, 1).motion_class = 2;
  }
  struct Look {
    uint8_t kind, phase, window, previous_phase;
  };
  void set(uint32_t p, const Look& l) {
    TugOfWarCharacter& c = character(base, p);
    c.kind = l.kind;
    c.phase = l.phase;
    c.window = l.window;
    c.request = kNoMotion;
    player(base, p).previous_phase = l.previous_phase;
    player(base, p).effort_frames = 5;
  }
};

// Each rule as player 0 sees player 1 (and the answers of player 1 that the
// scan reaches): the requests both receive, indexed by the receiver's class
// (player 0 class 0, player 1 class 2).
TEST_F(TugOfWarPairingTest, RulesRequestTheAnswerOfTheOtherPlayer) {
  struct Case {
    const char* rule;
    Look p0, p1;
    uint16_t request0, request1;
    int32_t effort1;
  } cases[] = {
      {"R1 both pull", {1, 1, 0, 0}, {1, 0, 0, 0}, 0x1000, 0x1002, 5},
      {"R2 kind 0", {1, 1, 0, 0}, {0, 0, 0, 0}, kNone, 0x2002, 5},
      {"R2 kind 1 phase 2", {1, 1, 0, 0}, {1, 2, 0, 0}, kNone, 0x2002, 5},
      {"R2 kind 5 open", {1, 1, 0, 0}, {5, 0, 1, 0}, kNone, 0x2002, 5},
      {"R3 kind 5 closed", {1, 1, 0, 0}, {5, 0, 0, 0}, kNone, 0x6002, 5},
      {"R4 kind 2 closed phase 2", {1, 1, 0, 0}, {2, 2, 0, 0}, kNone, 0x5002, 0},
      // Kind 2 closed in phase 0 is no answer to R1-R4; player 1 then pulls in R5.
      {"R5 as player 1", {1, 1, 0, 0}, {2, 0, 0, 0}, 0x3000, kNone, 5},
      {"R5", {2, 0, 0, 0}, {1, 1, 0, 0}, kNone, 0x3002, 5},
      {"R6", {2, 1, 0, 0}, {0, 0, 0, 0}, kNone, 0x4002, 5},
      {"R6 once per phase", {2, 1, 0, 1}, {0, 0, 0, 0}, kNone, kNone, 5},
      {"R6 as player 1", {0, 0, 0, 0}, {2, 1, 0, 2}, 0x4000, kNone, 5},
      {"phase 3 pulls nothing", {1, 3, 0, 0}, {1, 3, 0, 0}, kNone, kNone, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    set(0, c.p0);
    set(1, c.p1);
    sub_826A2EF0(ctx, base);
    EXPECT_EQ(character(base, 0).request.get(), c.request0);
    EXPECT_EQ(character(base, 1).request.get(), c.request1);
    EXPECT_EQ(player(base, 1).effort_frames.get(), c.effort1);
  }
}

// The class follows the coming motion of a player in a deciding motion
// (class 3 and the own class change nothing); a fallen character stops the
// rules but not the class update.
TEST_F(TugOfWarPairingTest, TheClassFollowsTheNextMotionAndAFallStopsTheRules) {
  motion(20, 3, 1, 21);
  motion(21, 2, 2, kNoMotion);
  motion(22, 3, 1, 23);
  motion(23, 2, 3, kNoMotion);
  struct Case {
    Look p0;
    uint16_t motion;
    int32_t cls, changed;
  } cases[] = {
      {{3, 0, 0, 0}, 20, 2, 1},  // kind 3 takes part
      {{3, 0, 0, 0}, 22, 0, 0},  // the next motion's class 3 is kept out
      {{1, 2, 0, 0}, 20, 2, 1},  // phase flag just turned 2
      {{1, 2, 0, 2}, 20, 0, 0},  // ... but not a second time
      {{5, 0, 0, 0}, 20, 0, 0},  // kind 5 only with the window open
      {{2, 0, 0, 0}, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion * 100 + c.p0.kind * 10 + c.p0.previous_phase);
    set(0, c.p0);
    set(1, {6, 1, 0, 0});
    player(base, 0).motion_class = 0;
    player(base, 0).class_changed = 7;
    character(base, 0).motion = c.motion;
    sub_826A2EF0(ctx, base);
    EXPECT_EQ(player(base, 0).motion_class.get(), c.cls);
    EXPECT_EQ(player(base, 0).class_changed.get(), c.changed);
    EXPECT_EQ(character(base, 0).request.get(), kNone);
    EXPECT_EQ(character(base, 1).request.get(), kNone);
  }
}

}  // namespace
}  // namespace velra::test
