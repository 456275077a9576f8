// The play-time clock: ticks between two file times, the commit at a save
// point (total and current girl, resume kind, snapshot), and the resumption
// after a load that replays the interrupted advance and restarts the clock.
#include "vacation/vacation_screens/play_time.h"

#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

using game::vacation::commit_play_time;
using game::vacation::kGirlTimeMark;
using game::vacation::kTotalTimeMark;
using game::vacation::play_ticks;

constexpr uint32_t kResumeKind = 0x83989EC6;
constexpr uint64_t kNow = 0x01DC'0000'0000'0000ull;  // a file time of this century

// The scripted clock and snapshot of the commit tests.
uint64_t g_readings[2];
uint32_t g_read;
uint32_t g_snapshot_answer;
uint64_t scripted_now(PPCContext&, uint8_t*) { return g_readings[g_read++ % 2]; }
uint32_t scripted_snapshot(PPCContext&, uint8_t*) { return g_snapshot_answer; }
constexpr game::vacation::PlayTimeServices kScripted{scripted_now, scripted_snapshot};

TEST(PlayTimeTicksTest, WholeTicksOf166666UnitsClampedTo32Bits) {
  const struct {
    uint64_t delta;
    uint32_t ticks;
  } cases[] = {
      {0, 0},
      {166'665, 0},
      {166'666, 1},
      {333'331, 1},
      {10'000'000, 60},
      {166'666ull * 0xFFFFFFFFull, 0xFFFFFFFF},
      {~0ull, 0xFFFFFFFF},  // a clock set back by one unit
  };
  for (const auto& c : cases) EXPECT_EQ(play_ticks(kNow + c.delta, kNow), c.ticks) << c.delta;
}

class PlayTimeTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    seed(5);  // the replayed advance draws (shop stock, placement)
    g_read = 0;
    g_snapshot_answer = 1;
    g_readings[0] = kNow;
    g_readings[1] = kNow + 123'456;
    for (uint32_t g = 0; g < 9; ++g) girl(g).play_time = 1000 + g;
    state().play_time = 5000;
    put_u64(kTotalTimeMark, kNow - 10'000'000);      // 60 ticks
    put_u64(kGirlTimeMark, kNow - 7 * 166'666 - 9);  // 7 ticks
  }
  game::records::GameStateBlock& state() { return game::records::game_state(base); }
  uint32_t commit(uint8_t kind, uint8_t g) {
    return commit_play_time(ctx, base, kind, g, kScripted);
  }
};

TEST_F(PlayTimeTest, CommitAddsTheTotalAndTheCurrentGirlsTimeWhateverR4Holds) {
  const struct {
    uint8_t code, r4;
    int32_t counted;  // girl whose word gains 7, -1 none
  } cases[] = {
      {5, 3, 5},     // r4 only decides whether a girl counts: the current one does
      {5, 255, 5},   // 255 passes the test for 254
      {5, 254, -1},  // only the total
      {255, 3, -1},  // no current girl: no record to add to
      {254, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << " " << int{c.r4});
    SetUp();
    calls.clear();
    set_current(c.code);
    const uint32_t stray = game::records::profile_field_address(248, c.code < 9 ? 254 : c.code);
    put_u32(stray, 0);
    EXPECT_EQ(commit(11, c.r4), 1u);
    EXPECT_EQ(state().play_time.get(), 5060u);
    for (uint32_t g = 0; g < 9; ++g)
      EXPECT_EQ(girl(g).play_time.get(), 1000 + g + (static_cast<int32_t>(g) == c.counted ? 7 : 0));
    EXPECT_EQ(u32(stray), 0u) << "nothing written past the nine records";
    EXPECT_EQ(u8(kResumeKind), 11);
    // Both marks move to the second reading.
    EXPECT_EQ(u64(kTotalTimeMark), kNow + 123'456);
    EXPECT_EQ(u64(kGirlTimeMark), kNow + 123'456);
    EXPECT_TRUE(tables_packed(base)) << "the commit packs the item tables for the save";
  }
}

TEST_F(PlayTimeTest, AFailedSnapshotTakesBothAdditionsBack) {
  set_current(4);
  g_snapshot_answer = 0;
  EXPECT_EQ(commit(2, 4), 0u);
  EXPECT_EQ(state().play_time.get(), 5000u);
  EXPECT_EQ(girl(4).play_time.get(), 1004u);
  EXPECT_EQ(u64(kTotalTimeMark), kNow - 10'000'000) << "marks unchanged";
  EXPECT_EQ(u64(kGirlTimeMark), kNow - 7 * 166'666 - 9);
  EXPECT_EQ(u8(kResumeKind), 2) << "the resume kind keeps its new value";
}

TEST_F(PlayTimeTest, AClockSetBackLowersTheWordsByOneTick) {
  set_current(4);
  put_u64(kTotalTimeMark, kNow + 1);
  put_u64(kGirlTimeMark, kNow + 1);
  EXPECT_EQ(commit(255, 4), 1u);
  EXPECT_EQ(state().play_time.get(), 4999u);
  EXPECT_EQ(girl(4).play_time.get(), 1003u);
  EXPECT_EQ(static_cast<int8_t>(u8(kResumeKind)), -1);
}

TEST_F(PlayTimeTest, GuestRoutineTakesTheLowBytesAndAnswersTheSnapshot) {
  set_current(4);
  put_u32(0x82E95C64, 0);  // no save data: the snapshot still succeeds
  ctx.r3 = 0x1208;
  ctx.r4 = 0x1FE;  // low byte 254
  sub_826E4650(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(u8(kResumeKind), 8);
  EXPECT_EQ(girl(4).play_time.get(), 1004u);
  EXPECT_EQ(u64(kTotalTimeMark), u64(kGirlTimeMark));
  EXPECT_GT(u64(kTotalTimeMark), kNow) << "a reading of the system clock";
}

class PlayTimeResumeTest : public PlayTimeTest {
 protected:
  void resume(int8_t kind) {
    state().resume_kind = kind;
    state().time_slot = 6;
    state().time_slot2 = 4;
    sub_826E4578(ctx, base);
  }
};

TEST_F(PlayTimeResumeTest, KindsTwoAnd23ReplayTheAdvanceWithoutACommit) {
  const struct {
    int8_t kind;
    bool replayed;
  } cases[] = {{-1, false}, {2, true}, {23, true}, {5, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.kind});
    SetUp();
    calls.clear();
    set_current(2);
    girl(2).partner = 3;
    girl(3).partner = 2;
    set_item(300, 4, 0xFFFF, 0);
    set_entry(2, 0, 300, 0);
    game::items::entry(base, 2, 0).count = 2;  // a timed item
    put_u8(0x83983F37, 0xEE);
    resume(c.kind);
    EXPECT_EQ(u8(0x83983F37), 4) << "the previous counter before the resumption";
    EXPECT_EQ(state().time_slot, c.replayed ? 7 : 6);
    EXPECT_EQ(state().time_slot2, c.replayed ? 7 : 6);
    EXPECT_EQ(game::items::entry(base, 2, 0).count.get(), c.replayed ? 1 : 2) << "r5 = 1";
    EXPECT_EQ(girl(2).partner, 3) << "r6 = 0: she keeps her partner";
    // r3 = 0: no commit, so the resume kind and the play time stay.
    EXPECT_EQ(static_cast<int8_t>(u8(kResumeKind)), c.kind);
    EXPECT_EQ(state().play_time.get(), 5000u);
    EXPECT_FALSE(tables_packed(base));
    EXPECT_EQ(u64(kTotalTimeMark), u64(kGirlTimeMark));
    EXPECT_GT(u64(kTotalTimeMark), kNow) << "the clock restarts";
  }
}

TEST_F(PlayTimeResumeTest, Kind11AppliesTheOutcomeWithTheModeByteSetThenRestoresIt) {
  set_current(2);
  girl(2).partner = 4;
  girl(4).partner = 2;
  girl(2).location = 3;
  girl(2).relation[4] = 50;
  put_u8(0x8349E1F7, 0);
  resume(11);
  // The outcome with the mode byte at 1 lowers the partner's relation by 5
  // (at 0 it would raise it by 10).
  EXPECT_EQ(girl(2).relation[4], 45);
  EXPECT_EQ(u8(0x8349E1F7), 0);
  EXPECT_EQ(state().time_slot, 7) << "then the advance as for kind 2";
  put_u8(0x8349E1F7, 9);
  resume(11);
  EXPECT_EQ(u8(0x8349E1F7), 9);
}

TEST_F(PlayTimeResumeTest, ACommitRightAfterAResumptionCountsOnlyTheTimeSince) {
  set_current(1);
  put_u64(kTotalTimeMark, 0);  // the marks of the loaded state count nothing
  put_u64(kGirlTimeMark, 0);
  resume(-1);
  const uint64_t resumed = u64(kTotalTimeMark);
  g_readings[0] = resumed + 10'000'000;
  g_readings[1] = resumed + 10'000'000;
  EXPECT_EQ(commit(255, 1), 1u);
  EXPECT_EQ(state().play_time.get(), 5060u);
  EXPECT_EQ(girl(1).play_time.get(), 1061u);
}

}  // namespace
}  // namespace velra::test
