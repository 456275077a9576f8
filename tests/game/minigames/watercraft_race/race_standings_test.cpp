// The race standings, the race share of each racer, the bookkeeping of one
// update and the reset of the status block.
#include "progress_fixture.h"

namespace velra::test {
namespace {

// Checks how four racers are ordered, how far each has come, and how the status block is updated
// and reset. The tests write progress records into guest memory, call a routine and read the
// status block back. A smaller finish key ranks first, then a larger progress key (lap * 10000 +
// segment), then a larger distance key. The bookkeeping call ranks the racers as well, so its test
// needs progress records in place, while the reset leaves starting values that the next ranking
// replaces.
constexpr uint32_t kNoFinish = 0x8228A068;
constexpr uint32_t kAbsent = 0x8228B9B0;  // -1 in the fixture

class StandingsTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    put_f32(kNoFinish, 999.0f);
    // Three parallel float tables, 256 bytes apart. Segment s starts at s * 0.25 of a lap and
    // covers 0.25 of it, so the shares expected below can be worked out by hand.
    for (uint32_t s = 0; s < kGateCount; ++s) {
      put_f32(0x834D86B0 + 4 + 4 * s, 0.25f * static_cast<float>(s));  // start
      put_f32(0x834D86B0 + 260 + 4 * s, 0.25f);                        // share
      put_f32(0x834D86B0 + 516 + 4 * s, 10.0f);                        // length
    }
  }
  void rank() {
    ctx.r3 = kRaceStatus;
    ctx.r4 = kRacerProgress;
    sub_82646DE8(ctx, base);
  }
  // Racer index at each place, first place first.
  std::vector<int32_t> order() {
    std::vector<int32_t> at;
    for (uint32_t n = 0; n < 4; ++n) at.push_back(race_status(base).at_rank[n]);
    return at;
  }
  // The inverse of order(): the place of each racer, 0 for the leader.
  std::vector<int32_t> ranks() {
    std::vector<int32_t> r;
    for (uint32_t k = 0; k < 4; ++k) r.push_back(race_status(base).rank[k]);
    return r;
  }
  // Racer k racing on lap `lap`, segment `s`, `d` past its start gate.
  void racing(uint32_t k, int32_t lap, int32_t s, float d) {
    RacerProgress& r = progress(base, k);
    r.phase = 2;
    r.laps = lap;
    r.segment[1] = s;
    r.gate_distance = d;
  }
  void finished(uint32_t k, float time) {
    progress(base, k).phase = 3;
    // The finish time is the end time of the last lap, so with three laps it sits at index 2.
    progress(base, k).lap_times.end_time[2] = time;  // three laps
  }
};

TEST_F(StandingsTest, FinishedRacersRankByTimeAboveAllUnfinished) {
  racing(0, 2, 3, 9.0f);
  finished(1, 80.0f);
  racing(2, 2, 3, 9.5f);
  finished(3, 75.0f);
  rank();
  // Times 75 and 80 beat the 999 that unfinished racers hold. Racers 0 and 2 share key 20003, so
  // 9.5 against 9.0 decides. This order is its own inverse, which is why both lists read the same.
  EXPECT_EQ(order(), (std::vector<int32_t>{3, 1, 2, 0}));
  EXPECT_EQ(ranks(), (std::vector<int32_t>{3, 1, 2, 0}));
  const RaceStatusBlock& b = race_status(base);
  EXPECT_FLOAT_EQ(b.finish_key[1], 80.0f);  // keys by racer index
  EXPECT_FLOAT_EQ(b.finish_key[0], 999.0f);
  EXPECT_EQ(b.progress_key[2], 20003);
  EXPECT_FLOAT_EQ(b.distance_key[2], 9.5f);
}

TEST_F(StandingsTest, UnfinishedRacersRankByLapSegmentAndDistance) {
  racing(0, 1, 0, 3.0f);
  racing(1, 0, 3, 9.0f);
  racing(2, 1, 0, 4.0f);
  racing(3, 1, 1, 0.5f);
  rank();
  // The keys are 10000, 3, 10000 and 10001. Racer 1 comes last despite the largest distance,
  // because distance counts only between equal keys.
  EXPECT_EQ(order(), (std::vector<int32_t>{3, 2, 0, 1}));
}

TEST_F(StandingsTest, ARacerNotInTheRaceHasKeyMinus10000000AndRanksLast) {
  racing(0, -1, 3, 1.0f);  // backwards over the start gate: lap -1
  progress(base, 1).phase = 0;
  racing(2, 0, 0, 0.0f);
  racing(3, 0, 1, 0.0f);
  rank();
  const RaceStatusBlock& b = race_status(base);
  EXPECT_EQ(b.progress_key[1], -10000000);
  EXPECT_FLOAT_EQ(b.distance_key[1], -1.0f);
  // -1 * 10000 + 3: a racer behind the start line still ranks above one that is not in the race.
  EXPECT_EQ(b.progress_key[0], -9997);
  EXPECT_EQ(order(), (std::vector<int32_t>{3, 2, 0, 1}));
}

// All keys are equal here, so this pins the tie rule: the lower index comes first.
TEST_F(StandingsTest, WithNoneRacingTheRanksStayInIndexOrder) {
  for (uint32_t k = 0; k < 4; ++k) progress(base, k).phase = 0;
  rank();
  EXPECT_EQ(ranks(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(order(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(StandingsTest, RetiredRacersTieInMode3) {
  put_u32(kPlayMode.address, 3);
  racing(0, 1, 2, 5.0f);
  racing(1, 1, 2, 6.0f);
  racing(2, 0, 1, 1.0f);
  racing(3, 0, 0, 1.0f);
  progress(base, 0).phase = 5;
  progress(base, 1).phase = 4;
  rank();
  const RaceStatusBlock& b = race_status(base);
  EXPECT_EQ(b.progress_key[0], -10000000);
  EXPECT_EQ(b.progress_key[1], -10000000);
  EXPECT_FLOAT_EQ(b.distance_key[0], -1.0f);  // racer index 0
  EXPECT_FLOAT_EQ(b.distance_key[1], 0.0f);
  // Both retired racers drop below racer 3, which is still on its first lap. Between them the
  // larger distance key wins, 0 against -1, so racer 1 is ahead.
  EXPECT_EQ(order(), (std::vector<int32_t>{2, 3, 1, 0}));
  put_u32(kPlayMode.address, 0);  // elsewhere they keep their place
  rank();
  EXPECT_EQ(order(), (std::vector<int32_t>{1, 0, 2, 3}));
}

TEST_F(StandingsTest, RaceShareOfEachRacer) {
  racing(0, -1, 2, 5.0f);
  racing(1, 3, 2, 5.0f);
  racing(2, 1, 2, 5.0f);  // 1 lap + 0.5 + (5 / 10) * 0.25 of three
  racing(3, 0, 7, 5.0f);  // a segment past the course: the last one
  rank();
  const RaceStatusBlock& b = race_status(base);
  // Lap -1 gives a negative sum, held at 0; three full laps plus a part would exceed 1 and are
  // held at 1.
  EXPECT_FLOAT_EQ(b.fraction[0], 0.0f);
  EXPECT_FLOAT_EQ(b.fraction[1], 1.0f);
  EXPECT_FLOAT_EQ(b.fraction[2], 1.625f / 3.0f);
  // Segment 7 is read as segment 3: 0.75 + (5 / 10) * 0.25 = 0.875 of a lap.
  EXPECT_FLOAT_EQ(b.fraction[3], 0.875f / 3.0f);
}

TEST_F(StandingsTest, BookkeepingCountsRaceTimeAndTheAllFinishedWord) {
  // Race time counts up for slots in mode 2 only; slot 3, in mode 3, is there for contrast.
  race_slot(base, 0).mode = 2;
  race_slot(base, 2).mode = 2;
  race_slot(base, 3).mode = 3;
  racing(0, 0, 0, 0.0f);
  finished(1, 50.0f);
  for (uint32_t k = 0; k < 4; ++k) put_u32(kRacerPresent + 4 * k, 1);
  put_u32(kPlayMode.address, 3);
  ctx.r3 = kRaceStatus;
  ctx.r4 = kRacerProgress;
  sub_82646CB0(ctx, base);
  const RaceStatusBlock& b = race_status(base);
  EXPECT_EQ(b.race_time[0], 1);
  EXPECT_EQ(b.race_time[1], 0);
  EXPECT_EQ(b.race_time[2], 1);
  EXPECT_EQ(b.all_finished, 0);  // racer 0 still races
  EXPECT_EQ(b.at_rank[0], 1);
  // Excused racers: not taking part, or on a cast slot; the others finished.
  put_u32(kRacerPresent + 0, 0);
  put_u32(kCastSlotActive + 8, 1);
  put_u32(kRacerPresent + 12, 0);
  // r3 is loaded again before each call, since a call may change that register.
  ctx.r3 = kRaceStatus;
  sub_82646CB0(ctx, base);
  EXPECT_EQ(b.all_finished, 1);
  EXPECT_EQ(b.race_time[0], 2);
  put_u32(kPlayMode.address, 4);  // only modes 0 and 3 end that way
  ctx.r3 = kRaceStatus;
  sub_82646CB0(ctx, base);
  // The word was 1 after the previous call, so the update clears it rather than leaving it alone.
  EXPECT_EQ(b.all_finished, 0);
  // Paused: ranked, but no time and no word.
  put_u8(kPauseByte.address, 1);
  put_u32(kPlayMode.address, 0);
  finished(0, 40.0f);
  ctx.r3 = kRaceStatus;
  sub_82646CB0(ctx, base);
  EXPECT_EQ(b.at_rank[0], 0);
  EXPECT_EQ(b.race_time[0], 3);
  EXPECT_EQ(b.all_finished, 0);
}

TEST_F(StandingsTest, TheResetKeepsTheActiveWordAndStartsTheStandings) {
  // The fill makes any word the reset leaves untouched show up as 0x5A5A5A5A.
  put_bytes(kRaceStatus, std::vector<uint8_t>(416, 0x5A).data(), 416);
  put_u32(kRaceStatus + 20, 1);
  progress(base, 1).phase = 0;
  progress(base, 2).phase = 1;
  put_u32(0x834D89B8, 70);
  sub_82646BC0(ctx, base);
  const RaceStatusBlock& b = race_status(base);
  EXPECT_EQ(b.active, 1u);
  EXPECT_EQ(b.racer_count, 2);
  // Until the first ranking every racer holds the last place, 3.
  EXPECT_EQ(ranks(), (std::vector<int32_t>{3, 3, 3, 3}));
  // The count of 70 is capped at 64, the number of floats each segment table has room for; 12
  // below passes unchanged.
  EXPECT_EQ(b.segment_limit, 64);
  EXPECT_EQ(b.laps, 0);
  EXPECT_EQ(b.at_rank[0], 0);
  // These 256 bytes hold the start and placement frames with their inverses, so the reset has to
  // run before they are built.
  EXPECT_EQ(bytes(kRaceStatus + 160, 256), std::vector<uint8_t>(256, 0));
  put_u32(0x834D89B8, 12);
  sub_82646BC0(ctx, base);
  EXPECT_EQ(b.segment_limit, 12);
}

}  // namespace
}  // namespace velra::test
