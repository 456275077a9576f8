// The AI situation step: the code of each phase and contact, and the clock
// that restarts on a change and stands still while paused.
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kZ = 0x823E9434;

class VolleyballSituationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kZ, 0.5f);  // side tests are against Z, not zero
    kFrameStep(base) = 1.5f;
  }
  VolleySituation& situation() { return guest::at<VolleySituation>(base, kSituation); }
  uint8_t step() {
    sub_8267BF18(ctx, base);
    return situation().code;
  }
};

TEST_F(VolleyballSituationTest, CodesOfThePhasesAndContacts) {
  struct Case {
    const char* name;
    uint8_t phase, state, code;
    uint16_t motion;   // of the contact player 1
    float target_z;    // flight target z
    uint32_t side;     // side word
    uint8_t attacker;  // player j
    uint8_t j_state;   // its action state
    float ball_z;      //
    uint8_t expected;
  };
  const Case cases[] = {
      {"phase 0", 0, 1, 2, 0, 0, 0, 0, 0, 0, 0},
      {"phase 5", 5, 1, 2, 0, 0, 0, 0, 0, 0, 0},
      {"serve", 2, 4, 7, 0, 0, 0, 0, 0, 0, 1},
      {"movement", 4, 1, 2, 0, 0, 0, 0, 0, 0, 12},
      {"state 1, action 2", 3, 1, 2, 0, 0, 0, 0, 0, 0, 2},
      {"state 1, other action", 3, 1, 6, 0, 0, 0, 0, 0, 0, 1},
      {"state 4, action 7", 3, 4, 7, 0, 0, 0, 0, 0, 0, 6},
      {"state 4, action 9", 3, 4, 9, 0, 0, 0, 0, 0, 0, 9},
      {"state 4, action 6", 3, 4, 6, 0, 0, 0, 0, 0, 0, 5},
      {"action 6, motion 577", 3, 2, 6, 577, 0, 0, 0, 0, 0, 7},
      {"action 6, motion 578", 3, 2, 6, 578, 0, 0, 0, 0, 0, 8},
      {"action 6, motion 582", 3, 5, 6, 582, 0, 0, 0, 0, 0, 8},
      {"action 6, motion 583", 3, 0, 6, 583, 0, 0, 0, 0, 0, 7},
      {"action 8", 3, 2, 8, 0, 0, 0, 0, 0, 0, 11},
      // Contact player 1: its side is side word XOR (target z above Z) = 1.
      {"target beyond", 3, 2, 3, 0, 0.25f, 0, 0, 0, 0, 10},  // 0.25 is not above Z
      {"target on side", 3, 2, 3, 0, 0.25f, 1, 0, 0, 0, 3},
      {"target above Z", 3, 2, 3, 0, 0.75f, 0, 0, 0, 0, 3},
      {"NaN target", 3, 2, 3, 0, std::numeric_limits<float>::quiet_NaN(), 1, 0, 0, 0, 3},
      {"whole side word", 3, 2, 3, 0, 0.75f, 2, 0, 0, 0, 10},
      // Player j in state 4 on the ball's side: j AND 1 = side word 1 XOR (ball z above Z).
      {"j 2 in state 4 on its side", 3, 2, 3, 0, 0.25f, 1, 2, 4, 0.75f, 4},
      {"j 2 in state 4 across", 3, 2, 3, 0, 0.25f, 1, 2, 4, 0.25f, 3},
      {"j 2 in state 3", 3, 2, 3, 0, 0.25f, 1, 2, 3, 0.75f, 3},
      {"j 3 in state 4 on its side", 3, 2, 3, 0, 0.25f, 1, 3, 4, 0.25f, 4},
      {"j 3 at Z", 3, 2, 3, 0, 0.25f, 1, 3, 4, 0.5f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    situation().code = 13;  // no code: each case changes it
    kMatchPhase(base) = c.phase;
    VolleyBallState& b = ball(base);
    b.contact_state = c.state;
    b.contact_code = c.code;
    b.contact_player = 1;
    character(base, 1).action = c.motion;
    character(base, 3).action = 580;  // the partner's motion is not the one read
    b.target.z = c.target_z;
    b.pos.z = c.ball_z;
    kSideWord(base) = c.side;
    guest::at<VolleyAttackRecord>(base, kAttackRecord).attacker = c.attacker;
    for (uint32_t p = 0; p < 4; ++p) character(base, p).action_state = 0;
    character(base, c.attacker).action_state = c.j_state;
    EXPECT_EQ(step(), c.expected);
  }
}

TEST_F(VolleyballSituationTest, TheClockRestartsOnAChangeAndStandsWhilePaused) {
  kMatchPhase(base) = 2;
  situation().code = 12;
  situation().time = 9.0f;
  situation().frames = 9;
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(situation().frame_code, 12);
  EXPECT_EQ(situation().last_code, 12);
  EXPECT_EQ(situation().time.get(), 0.5f);  // Z
  EXPECT_EQ(situation().frames.get(), 0);

  EXPECT_EQ(step(), 1);
  EXPECT_EQ(situation().frame_code, 1);
  EXPECT_EQ(situation().last_code, 12);
  EXPECT_EQ(situation().time.get(), 2.0f);
  EXPECT_EQ(situation().frames.get(), 2);
  step();
  EXPECT_EQ(situation().time.get(), 3.5f);
  EXPECT_EQ(situation().frames.get(), 3);  // truncated

  kPauseByte(base) = 1;
  step();
  EXPECT_EQ(situation().time.get(), 3.5f);
  EXPECT_EQ(situation().frame_code, 1);
  kMatchPhase(base) = 4;  // a change still restarts the clock
  EXPECT_EQ(step(), 12);
  EXPECT_EQ(situation().last_code, 1);
  EXPECT_EQ(situation().time.get(), 0.5f);
  kPauseByte(base) = 2;  // only 1 pauses
  step();
  EXPECT_EQ(situation().time.get(), 2.0f);
}

TEST_F(VolleyballSituationTest, WholeFramesSaturate) {
  kMatchPhase(base) = 4;
  situation().code = 12;
  struct Case {
    float time;
    int32_t frames;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{3.0e9f, 0x7FFFFFFF}, Case{-3.0e9f, INT32_MIN}, Case{nan, INT32_MIN},
                        Case{-2.75f, -1}}) {
    situation().time = c.time;
    step();
    EXPECT_EQ(situation().frames.get(), c.frames) << c.time;
  }
}

}  // namespace
}  // namespace velra::test
