// The per-frame distances of the players to the ball's points, the player
// each team counts for them, the action flags and the rally bookkeeping.
#include "../volleyball/ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTol1 = 0x82064494;
constexpr uint32_t kTol2 = 0x821CE4BC;

class PlayerBallDistancesTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kTol1, -0.5f);
    put_f32(kTol2, -2.0f);
    // y = −τ² never reaches the reference height KG: the crossing answers
    // KN = −1, so with ball_t = 2 the height point lies at τ = −1.
    flight(0, 0, 0, 3.0f, 0, -1.0f, 2.0f, 0.0f);
    b().ball_t = 2.0f;
  }
  void place(uint32_t p, float x, float z) { character(base, p).position = {x, 0.0f, z}; }
  VolleyPlayerRecord& rec(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t);
  }
  void run() { sub_826898E8(ctx, base); }
};

TEST_F(PlayerBallDistancesTest, DistancesToTheBallTargetAndHeightPoint) {
  // Height point (−3, 1); player 0 at (5, 7) is 5 from the ball, 13 from the
  // target and 10 from the height point.
  place(0, 5.0f, 7.0f);
  place(3, -3.0f, 4.0f);
  b().pos = {2.0f, 9.0f, 3.0f};
  b().target = {-7.0f, 9.0f, 2.0f};
  run();
  EXPECT_EQ(rec(0).partner_gauge.get(), 5.0f);
  EXPECT_EQ(rec(0).chase_gauge.get(), 13.0f);
  EXPECT_EQ(rec(0).chase_copy.get(), 10.0f);
  EXPECT_EQ(rec(3).chase_copy.get(), 3.0f);
  // A flight that reaches the height later than the clock (root near 3.87,
  // t > K0): the height distance is the target distance.
  flight(0, 0, 0, 3.0f, 4.0f, -1.0f, 2.0f, 0.0f);
  run();
  EXPECT_EQ(rec(0).chase_copy.get(), 13.0f);
  EXPECT_EQ(rec(3).chase_copy.get(), rec(3).chase_gauge.get());
}

TEST_F(PlayerBallDistancesTest, TeamPicksThePlayerByTheTolerance) {
  // All three points at the origin; player t at a, her partner at b.
  b().pos = {0.0f, 0.0f, 0.0f};
  b().target = {0.0f, 0.0f, 0.0f};
  flight(0, 0, 0, 0, 0, 0, 2.0f, 0.0f);
  struct Case {
    float a, b;
    bool partner_by_tol1, partner_by_tol2;
  };
  for (const Case& c : {Case{3.0f, 3.25f, false, false},  // within both tolerances
                        Case{3.0f, 4.0f, true, false},    // outside TOL1 only
                        Case{4.0f, 3.0f, false, false},   // partner nearer
                        Case{3.0f, 6.0f, true, true}}) {
    for (uint32_t t = 0; t < 2; ++t) {
      place(t, c.a, 0.0f);
      place(t + 2, 0.0f, c.b);
    }
    run();
    for (uint32_t t = 0; t < 2; ++t) {
      const uint8_t by1 = static_cast<uint8_t>(c.partner_by_tol1 ? t + 2 : t);
      EXPECT_EQ(team(t).target_chooser, by1) << c.a << " " << c.b;
      EXPECT_EQ(team(t).ball_chooser, by1) << c.a << " " << c.b;
      EXPECT_EQ(team(t).receiver, c.partner_by_tol2 ? t + 2 : t) << c.a << " " << c.b;
    }
  }
}

TEST_F(PlayerBallDistancesTest, ActionFlagForStatesTwoToFour) {
  struct Case {
    uint8_t first, partner;
    uint8_t flag;
  };
  for (const Case& c : {Case{1, 5, 0}, Case{2, 0, 1}, Case{0, 4, 1}, Case{7, 3, 1}}) {
    character(base, 1).action_state = c.first;
    character(base, 3).action_state = c.partner;
    team(1).action_flag = 9;
    run();
    EXPECT_EQ(team(1).action_flag, c.flag) << int(c.first) << " " << int(c.partner);
    EXPECT_EQ(team(0).action_flag, 0);
  }
}

TEST_F(PlayerBallDistancesTest, FrameCounterByPhase) {
  for (uint8_t phase = 0; phase < 8; ++phase) {
    kMatchPhase(base) = phase;
    kRallyFrames(base) = 7;
    kRallyContacts(base) = 4;
    kSideChangeFlag(base) = phase == 3 ? 0 : 1;
    run();
    const uint32_t frames = phase == 0 || phase == 2 ? 0 : phase == 3 ? 8 : 7;
    EXPECT_EQ(kRallyFrames(base).get(), frames) << int(phase);
    EXPECT_EQ(kRallyContacts(base), 4) << int(phase);
    EXPECT_EQ(kSideChangeFlag(base), phase == 3 ? 0 : 1) << int(phase);
  }
}

TEST_F(PlayerBallDistancesTest, RallyContactIsCountedOnceAndSetsTheSide) {
  kMatchPhase(base) = 3;
  kSideWord(base) = 1;
  struct Case {
    float target_z;
    uint8_t side;
  };
  for (const Case& c : {Case{2.0f, 0}, Case{0.0f, 1}, Case{-2.0f, 1}}) {
    b().target.z = c.target_z;
    b().rally_mode = 5;
    kMatchModeFlag(base) = 0;
    kRallyFrames(base) = 7;
    kRallyContacts(base) = 4;
    kSideChangeFlag(base) = 1;
    guest::at<VolleyAttackRecord>(base, kAttackRecord).decided = 6;
    run();
    EXPECT_EQ(kBallSide(base), c.side) << c.target_z;
    EXPECT_EQ(kRallyFrames(base).get(), 0u);
    EXPECT_EQ(kRallyContacts(base), 5);
    EXPECT_EQ(kSideChangeFlag(base), 0);
    EXPECT_EQ(guest::at<VolleyAttackRecord>(base, kAttackRecord).decided, 0);
    EXPECT_EQ(b().rally_mode, 5);  // not the first rally frame
    // The flag was consumed: the next frame only counts a frame.
    kMatchModeFlag(base) = 1;
    run();
    EXPECT_EQ(kRallyFrames(base).get(), 1u);
    EXPECT_EQ(kRallyContacts(base), 5);
    EXPECT_EQ(b().rally_mode, 1);
  }
}

}  // namespace
}  // namespace velra::test
