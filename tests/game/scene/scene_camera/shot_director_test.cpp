// The volleyball shot director: the shot chosen by match mode, side state and
// ball, the two banks by the player's side, and the shot timer.
#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = game::scene_timeline;

// The call receives only the player's address; the ball, side and character inputs reach it
// through fixed guest addresses, so each case has to write to exactly these places.
constexpr uint32_t kPlayer = 0x83E34000;
constexpr uint32_t kBall = 0x8394E878;
constexpr uint32_t kSides = 0x839528FC;
constexpr uint32_t kCharacters = 0x833B8520;
// Neither value equals a timer used below, so growing (2.0 to 2.25), restarting (-1.0) and
// standing (2.0) give three distinct results. All are exact in binary, which permits exact
// comparison.
constexpr float kRest = -1.0f, kStep = 0.25f;

class ShotDirectorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kRest);
    put_f32(0x82063DE0, kStep);
  }
  // A reference into guest memory, not a copy: fields set through it are what the next run() sees,
  // and its results are read back the same way.
  st::SceneTimelinePlayer& player() { return guest::at<st::SceneTimelinePlayer>(base, kPlayer); }
  void run() {
    ctx.r3 = kPlayer;
    sub_82430E30(ctx, base);
  }
};

// A is the bank of the player's own side and starts at 8 * side; B is the other bank and starts at
// 8 * (1 - side). So A + 3 on side 1 is 8 + 3 = 11, and B + 5 is 13 on side 0 but 5 on side 1.
TEST_F(ShotDirectorTest, ChoosesByModeSideStateAndBallInTheOwnOrTheOtherBank) {
  struct Case {
    const char* what;
    uint8_t side, mode, state;
    // In the rows, 7378 = 2 is the contact, 7380 = 5 the serve byte and action 4 the hitting
    // player. Byte 7381 is read against the side: 2 means the own side for side 0, 1 the own side
    // for side 1.
    uint8_t e7f8, b0590, b7378, b7379, b7380, b7381, action;
    int32_t in_effect, requested;  // +992 and +988 before the call
    int32_t want_requested, want_in_effect;
  } cases[] = {
      // side mode state e7f8 0590 7378 7379 7380 7381 action  992 988  ->  988 992
      {"mode 2 takes the named bank", 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 8, 1},
      {"mode 4, side 0", 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 13, 1},
      {"mode 4, side 1", 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 5, 1},
      {"other modes write nothing", 1, 1, 0, 0, 0, 0, 2, 0, 0, 0, 1, 2, 2, 1},
      {"state 0, first shot, side 0", 0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 9, 9, 0, 9},
      {"state 0, first shot, side 1", 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 8, 9},
      {"state 0, B + 7 in effect gives A + 6", 1, 3, 0, 2, 0, 0, 0, 0, 0, 0, 7, 9, 14, 7},
      {"state 0, A + 6 in effect stays", 0, 3, 0, 2, 0, 0, 0, 0, 0, 0, 6, 9, 6, 6},
      {"state 0, serve byte gives B + 4", 0, 3, 0, 2, 0, 0, 0, 5, 0, 0, 1, 9, 12, 1},
      {"state 0, serve byte with A + 4 in effect", 0, 3, 0, 2, 0, 0, 0, 5, 0, 0, 4, 9, 1, 4},
      {"state 0, B + 4 requested stays", 1, 3, 0, 2, 0, 0, 0, 0, 0, 0, 1, 4, 4, 1},
      {"state 0, otherwise A + 1", 1, 3, 0, 2, 0, 0, 0, 0, 0, 0, 1, 5, 9, 1},
      {"state 1, contact and 0590 give A + 3", 1, 3, 1, 0, 1, 2, 0, 0, 0, 0, 0, 0, 11, 0},
      {"state 1, contact without 0590", 1, 3, 1, 0, 0, 2, 0, 0, 1, 0, 0, 0, 10, 0},
      {"state 1, ball on the own side", 0, 3, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0},
      {"state 1, ball on the other side", 0, 3, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0},
      {"state 2, hitting player gives A + 3", 1, 3, 2, 0, 0, 0, 0, 0, 0, 4, 0, 0, 11, 0},
      {"state 2, own side sets the shot in effect", 1, 3, 2, 0, 0, 0, 0, 0, 1, 0, 0, 6, 6, 15},
      {"state 2, other side", 1, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0},
      {"state 3 chooses nothing", 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 0},
      {"byte 7379 = 2 overrides state 0", 0, 3, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 13, 0},
      {"byte 7379 = 2 overrides state 1", 1, 3, 1, 0, 1, 2, 2, 0, 0, 0, 0, 0, 5, 0},
      {"byte 7379 = 2 after the shot in effect", 1, 3, 2, 0, 0, 0, 2, 0, 1, 0, 0, 6, 5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u8(0x834A393E, c.side);
    put_u8(0x833B745D, c.mode);
    put_u8(0x839528BA, 1);
    // Side records are 16 bytes apart, so side 1 uses 0x8395290C. State is byte 1 of the record,
    // and byte 3 picks the 152-byte character record whose byte 62 holds the action.
    const uint32_t record = kSides + 16 * c.side;
    put_u8(record + 1, c.state);
    put_u8(record + 3, 2);  // the side's current player is character 2
    put_u8(kCharacters + 152 * 2 + 62, c.action);
    put_u8(0x8394E7F8, c.e7f8);
    put_u8(0x83950590, c.b0590);
    put_u8(kBall + 7378, c.b7378);
    put_u8(kBall + 7379, c.b7379);
    put_u8(kBall + 7380, c.b7380);
    put_u8(kBall + 7381, c.b7381);
    // Both shots are set again for each case because a call can change either one: state 2 on the
    // own side leaves the request at 6 and puts 15, that is A + 7, in effect.
    player().word_992 = c.in_effect;
    player().word_988 = c.requested;
    run();
    EXPECT_EQ(player().word_988, c.want_requested);
    EXPECT_EQ(player().word_992, c.want_in_effect);
    // The next case may use the other side's record, so the state is cleared here rather than left
    // behind in a record that case does not rewrite.
    put_u8(record + 1, 0);
  }
}

// Shots 17 and 18 keep the timer whether or not they are in effect; the 16 and 19 rows pin both
// ends of that range. The held row uses differing shots, 3 and 4, which would otherwise restart
// the timer.
TEST_F(ShotDirectorTest, TimerGrowsWhileTheShotIsInEffectAndStandsAtSeventeenAndEighteen) {
  struct Case {
    const char* what;
    int32_t hold, requested, in_effect;
    float timer, want;
  } cases[] = {
      {"in effect: grows", 0, 3, 3, 2.0f, 2.0f + kStep},
      {"not in effect: restarts", 0, 3, 4, 2.0f, kRest},
      {"held: stands", 1, 3, 4, 2.0f, 2.0f},
      {"17 in effect stands", 0, 17, 17, 2.0f, 2.0f},
      {"17 not in effect stands", 0, 17, 3, 2.0f, 2.0f},
      {"18 in effect stands", 0, 18, 18, 2.0f, 2.0f},
      {"18 not in effect stands", 0, 18, 3, 2.0f, 2.0f},
      {"16 in effect grows", 0, 16, 16, 2.0f, 2.0f + kStep},
      {"19 not in effect restarts", 0, 19, 3, 2.0f, kRest},
  };
  put_u8(0x833B745D, 0);  // a mode that chooses nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player().holdThisUpdate = c.hold;
    player().word_988 = c.requested;
    player().word_992 = c.in_effect;
    player().float_996 = c.timer;
    run();
    EXPECT_EQ(player().float_996, c.want);
    // The timer step must leave both shot numbers alone, even when they differ and the timer
    // restarts.
    EXPECT_EQ(player().word_988, c.requested);
    EXPECT_EQ(player().word_992, c.in_effect);
  }
}

// The order inside the call matters: the shot is chosen first, then compared. The old request 2
// differs from 13 in effect, so comparing before choosing would give -1.0 instead of 1.25.
TEST_F(ShotDirectorTest, AShotChosenInTheCallIsTheOneTheTimerCompares) {
  put_u8(0x833B745D, 4);  // side 0: requests 13
  player().word_988 = 2;
  player().word_992 = 13;
  player().float_996 = 1.0f;
  run();
  EXPECT_EQ(player().float_996, 1.0f + kStep);
  // Only the side changes, so mode 4 now requests 5 while 13 is still in effect, and the timer
  // that had grown to 1.25 restarts.
  put_u8(0x834A393E, 1);  // now 5, not in effect
  run();
  EXPECT_EQ(player().word_988, 5);
  EXPECT_EQ(player().float_996, kRest);
}

}  // namespace
}  // namespace velra::test
