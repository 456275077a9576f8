// The score tally of one update and the final score of a finished racer.
#include "progress_fixture.h"

namespace velra::test {
namespace {

class ScoreTallyTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    put_u32(0x821CE0E8, 30);  // landing, kinds 0 and 1: columns 0 and 1
    put_u32(0x821CE0EC, 300);
    put_u32(0x821CE0F0, 60);  // landing, kind 2
    put_u32(0x821CE0F4, 600);
    put_u32(0x821CE0F8, 40);  // manoeuvre
    put_u32(0x821CE0FC, 4000);
    put_f32(0x821E277C, 5.0f);
  }
  void tally(int32_t passed) {
    ctx.r3 = kRacerProgress;
    ctx.r4 = static_cast<uint32_t>(passed);
    sub_82646638(ctx, base);
  }
  RacerProgress& r = progress(base, 0);
  RacerScore& s = score(base, 0);
  JetRacer& jr = racer(base, 0);
};

TEST_F(ScoreTallyTest, PassedBuoysScoreByModeAndMotionState) {
  struct Case {
    int32_t mode, state, points, count_each;
    bool in_motion;
  };
  const Case cases[] = {
      {0, 2, 100, 100, false}, {0, 6, 150, 100, true}, {4, 2, 2, 2, false}, {4, 8, 3, 2, true}};
  for (const Case& c : cases) {
    s = RacerScore{};
    r.buoys_passed = 0;
    r.buoys_passed_in_motion = 0;
    put_u32(kPlayMode.address, static_cast<uint32_t>(c.mode));
    jr.state = c.state;
    jr.previous_state = c.state;
    r.buoy_result = 1;
    tally(2);
    EXPECT_EQ(r.buoy_points, c.points);
    EXPECT_EQ(s.buoy_points, 2 * c.points);
    EXPECT_EQ(s.buoy_count, 2 * c.count_each);
    EXPECT_EQ(r.buoys_passed_in_motion, c.in_motion ? 2 : 0);
    EXPECT_EQ(r.buoys_passed, c.in_motion ? 0 : 2);
  }
  // A miss as the last judgment of the update scores no buoy.
  s = RacerScore{};
  r.buoy_result = 2;
  tally(1);
  EXPECT_EQ(s.buoy_points, 0);
  EXPECT_EQ(s.buoy_count, 0);
}

TEST_F(ScoreTallyTest, EnteringState9FastEnoughScoresOnce) {
  jr.previous_state = 2;
  jr.state = 9;
  rig(base, 0).horizontal_speed = 5.0f;
  tally(0);
  EXPECT_EQ(s.state9_points, 100);
  EXPECT_EQ(r.state9_awards, 1);
  EXPECT_EQ(r.state9_points, 100);
  jr.previous_state = 9;  // staying in it
  tally(0);
  EXPECT_EQ(s.state9_points, 100);
  jr.previous_state = 2;
  rig(base, 0).horizontal_speed = 4.5f;  // too slow
  tally(0);
  EXPECT_EQ(s.state9_points, 100);
  EXPECT_EQ(r.state9_awards, 1);
}

TEST_F(ScoreTallyTest, LandingsScoreByKindAndColumn) {
  struct Case {
    int32_t mode, kind;
    uint32_t column_word;
    int32_t points, awards;
  };
  const Case cases[] = {
      {0, 0, 0, 30, 1},  {0, 1, 1, 300, 1}, {0, 2, 0, 60, 1},
      {0, 2, 3, 600, 1}, {4, 1, 1, 6, 1},  // 300 / 50
      {4, 0, 0, 1, 1},                     // 30 / 50 is 0: still one point
      {0, 3, 0, 0, 0},                     // kind 3 scores nothing
      {0, -1, 0, 0, 0},                    // no kind
  };
  for (const Case& c : cases) {
    s = RacerScore{};
    r.landing_awards = 0;
    r.manoeuvre_points = 0;
    put_u32(kPlayMode.address, static_cast<uint32_t>(c.mode));
    jr.previous_state = 8;
    jr.state = 2;
    jr.trick_index = c.kind;
    jr.jump_boost_flag = c.column_word;
    tally(0);
    EXPECT_EQ(r.manoeuvre_points, c.points) << c.mode << " " << c.kind;
    EXPECT_EQ(s.manoeuvre_points, c.points);
    EXPECT_EQ(r.landing_awards, c.awards);
  }
}

TEST_F(ScoreTallyTest, AManoeuvreScoresWhenNoLandingDid) {
  jr.jump_kind = 1;
  jr.previous_jump_kind = 0;
  jr.jump_boost_flag = 1;
  jr.state = 2;
  tally(0);
  EXPECT_EQ(s.manoeuvre_points, 4000);
  jr.state = 7;
  r.manoeuvre_points = 0;  // as the progress state step clears it
  tally(0);
  EXPECT_EQ(s.manoeuvre_points, 5000);
  // A kind-3 landing in the same update does not block it.
  jr.previous_state = 8;
  jr.state = 2;
  jr.trick_index = 3;
  r.manoeuvre_points = 0;
  tally(0);
  EXPECT_EQ(r.manoeuvre_points, 4000);
  // A scored landing does; so does a word that did not change.
  jr.trick_index = 0;
  jr.jump_boost_flag = 0;
  r.manoeuvre_points = 0;
  tally(0);
  EXPECT_EQ(r.manoeuvre_points, 30);
  jr.previous_state = 2;
  jr.previous_jump_kind = 1;
  r.manoeuvre_points = 0;
  tally(0);
  EXPECT_EQ(r.manoeuvre_points, 0);
}

// The start lane is the band |z| < 1 around gate 0's line (its forward
// direction is x).
TEST_F(ScoreTallyTest, ACompletedLapNearTheGateCentreGetsTheBonus) {
  put_f32(0x821CE108, 1.0f);
  r.lap_event = 1;
  at(15.0f, 3.0f);
  at(15.0f, 0.5f, 1);  // another racer in the lane does not count
  tally(0);
  EXPECT_EQ(s.buoy_points, 0);  // off the centre line
  at(15.0f, -0.5f);
  tally(0);
  EXPECT_EQ(r.centre_bonus, 10000);
  EXPECT_EQ(s.buoy_points, 10000);
  put_u32(kPlayMode.address, 4);
  tally(0);
  EXPECT_EQ(s.buoy_points, 10200);
  r.lap_event = 0;
  tally(0);
  EXPECT_EQ(s.buoy_points, 10200) << "no lap, no test";
}

// ---- Final score ----

class FinalScoreTest : public ProgressFixture {
 protected:
  static constexpr uint32_t kOut = 0x83110000;
  void SetUp() override {
    ProgressFixture::SetUp();
    for (uint32_t n = 0; n < 12; ++n) {
      put_f32(0x821CE088 + 4 * n, 1.0f + 0.5f * static_cast<float>(n));  // factor
      put_u32(0x821CE0B8 + 4 * n, 100 * (n + 1));                        // bonus
    }
    progress(base, 1).phase = 3;
    score(base, 1) = RacerScore{101, 20, 30, 40, 5};
  }
  RacerScore result(uint32_t k = 1) {
    ctx.r3 = kOut;
    ctx.r4 = k;
    sub_826450F0(ctx, base);
    return guest::at<RacerScore>(base, kOut);
  }
};

TEST_F(FinalScoreTest, ScalesTheBuoyScoreByRankAndFieldAndAddsTheRankBonus) {
  struct Case {
    int32_t racers, rank, mode;
  };
  // Entry rank + 4 * row, row = racers - 2 within 0..2: factor 1 + entry / 2,
  // bonus 100 * (entry + 1).
  const Case cases[] = {{2, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 3, 0}, {4, 2, 4}};
  for (const Case& c : cases) {
    race_status(base).racer_count = c.racers;
    race_status(base).rank[1] = c.rank;
    put_u32(kPlayMode.address, static_cast<uint32_t>(c.mode));
    const int32_t entry = c.rank + 4 * std::max(c.racers - 2, 0);
    const float factor = 1.0f + 0.5f * static_cast<float>(entry);
    const int32_t scaled = static_cast<int32_t>(factor * 101.0f + 0.5f);
    const int32_t bonus = c.mode == 4 ? (100 * (entry + 1)) / 50 : 100 * (entry + 1);
    const RacerScore got = result();
    EXPECT_EQ(got.buoy_count, scaled + bonus) << c.racers << " " << c.rank;
    EXPECT_EQ(got.buoy_points, 20);
    EXPECT_EQ(got.manoeuvre_points, 30);
    EXPECT_EQ(got.state9_points, 40);
    EXPECT_EQ(got.fifth, scaled + bonus + 90);
  }
}

TEST_F(FinalScoreTest, InMode4APositiveBonusBelow50StillAddsOne) {
  put_u32(kPlayMode.address, 4);
  race_status(base).racer_count = 2;
  race_status(base).rank[1] = 0;
  put_u32(0x821CE0B8, 49);
  EXPECT_EQ(result().buoy_count, 101 + 1);
  put_u32(0x821CE0B8, 0);  // no bonus adds nothing
  EXPECT_EQ(result().buoy_count, 101);
  put_u32(0x821CE0B8, 0xFFFFFFF6);  // -10
  EXPECT_EQ(result().buoy_count, 101);
}

TEST_F(FinalScoreTest, AnUnfinishedRacerOrAnIndexPastTheRacersScoresNothing) {
  progress(base, 1).phase = 5;
  // The words where a fifth racer's records would lie say finished with a score.
  progress(base, 4).phase = 3;
  score(base, 4) = RacerScore{101, 20, 30, 40, 5};
  for (const uint32_t k : {1u, 4u}) {
    SCOPED_TRACE(k);
    put_bytes(kOut, std::vector<uint8_t>(20, 0xAA).data(), 20);
    const RacerScore got = result(k);
    EXPECT_EQ(got.buoy_count, 0);
    EXPECT_EQ(got.buoy_points, 0);
    EXPECT_EQ(got.manoeuvre_points, 0);
    EXPECT_EQ(got.state9_points, 0);
    EXPECT_EQ(got.fifth, 0);
  }
}

TEST_F(FinalScoreTest, RankAndRowStayInsideTheTables) {
  // Five racers and rank 7 would index past the twelve entries: the last
  // row and rank are used.
  race_status(base).racer_count = 5;
  race_status(base).rank[1] = 7;
  const float factor = 1.0f + 0.5f * 11.0f;
  EXPECT_EQ(result().buoy_count, static_cast<int32_t>(factor * 101.0f + 0.5f) + 1200);
}

}  // namespace
}  // namespace velra::test
