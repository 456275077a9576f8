// Script duration queries over the script table and over a running slot.
#include "scene/scene_timeline/timeline_records.h"
#include "track_script_fixture.h"

namespace velra::test {
namespace {

using game::scene_timeline::SceneTrackSlot;

// Checks two queries that walk command streams: one sums the wait frames of the script at a table
// index, the other adds what is left on a running slot's gate to the waits ahead of its pointer.
// SetUp publishes a script table with a count of 3 and a duration scale of 2; the tests then write
// streams and point table entries or a slot at them. Both queries answer -1 for a bad index and
// for a walk that hits its command limit.
class ScriptDurationQueryTest : public TrackScriptFixture {
 protected:
  enum Op : uint16_t { kNoop = 3, kWait = 24, kEnd = 27 };
  static constexpr uint32_t kScriptTable = 0x83E20000;

  void SetUp() override {
    TrackScriptFixture::SetUp();
    put_u32(0x82E15A0C, kScriptTable);
    put_u32(0x82E15A08, 3);
    put_f32(kDurationScale, 2.0f);
  }
  int32_t total(int32_t index) {
    ctx.r3 = guest::sign_extend(index);
    sub_82419218(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  int32_t left(uint32_t index) {
    ctx.r3 = kPlayer;
    ctx.r4 = index;
    sub_824195C8(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  // Script i: `commands` commands, every third a wait of d = 5 (frames 3),
  // the others no-ops, then the end.
  void put_script(uint32_t i, uint32_t commands) {
    start_stream(kStreams + 0x4000 * i);
    put_u32(kScriptTable + 4 * i, cursor());
    for (uint32_t c = 0; c < commands; ++c) c % 3 == 2 ? command(kWait, {5}) : command(kNoop);
    command(kEnd);
  }
};

TEST_F(ScriptDurationQueryTest, TotalSumsTheWaitsOfAScript) {
  put_script(0, 0);
  put_script(1, 2);  // no wait
  put_script(2, 9);  // three waits
  EXPECT_EQ(total(0), 0);
  EXPECT_EQ(total(1), 0);
  EXPECT_EQ(total(2), 9);
  EXPECT_EQ(total(3), -1) << "not below the count";
  EXPECT_EQ(total(-1), -1);
}

TEST_F(ScriptDurationQueryTest, WalksEndAtTheirFiveHundredTwelfthCommand) {
  put_script(0, 511);
  put_script(1, 512);
  // Commands 2, 5 and so on to 509 are waits, 170 in all, and the end is the 512th command, just
  // within reach. Script 1 also has 170 waits, but its end would be the 513th command.
  EXPECT_EQ(total(0), 170 * 3);
  EXPECT_EQ(total(1), -1);
}

TEST_F(ScriptDurationQueryTest, NegativeOpcodesAreSkippedByTheirLength) {
  start_stream(kStreams);
  put_u32(kScriptTable, cursor());
  // As signed 16-bit values 0x8000 and 0xFFFF are negative. The walk has to step over the
  // arguments 1 and 2 to find the first wait; the sum is 3 + 1, since the last wait lies behind
  // the end.
  command(0x8000, {1, 2});
  command(kWait, {5});
  command(0xFFFF);
  command(kWait, {1});  // frames(1) = truncate(0.5 + 0.5) = 1
  command(kEnd);
  command(kWait, {5});
  EXPECT_EQ(total(0), 4);
  // A null address ends the walk as well.
  start_stream(kStreams + 0x100);
  put_u32(kScriptTable + 4, 0);
  EXPECT_EQ(total(1), 0);
}

TEST_F(ScriptDurationQueryTest, WaitLeftInARunningSlot) {
  struct Case {
    uint32_t index;
    int32_t active, mode;
    float gate;
    int32_t expected;
  };
  // The gate counts as truncate(gate + 0.5), so 2.0 gives 2 and -0.4 gives 0, plus the 3 frames of
  // the wait ahead. Mode 1 gives 0, but an inactive slot or index 8 gives -1.
  const Case cases[] = {
      {2, 1, 3, 2.0f, 2 + 3}, {2, 1, 3, -3.0f, -2 + 3},  // truncate(0.5 - 3) = -2
      {2, 1, 3, -0.4f, 3},    {2, 1, 1, 2.0f, 0},           {2, 0, 3, 2.0f, -1},
      {8, 1, 3, 2.0f, -1},    {0xFFFFFFFF, 1, 3, 2.0f, -1},
  };
  start_stream(kStreams);
  const uint32_t stream = command(kNoop);
  command(kWait, {5});
  command(kEnd);
  for (const Case& c : cases) {
    SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot(2));
    s.active = c.active;
    s.mode = c.mode;
    s.objectCommandPointer = stream;
    put_f32(slot(2) + 1940, c.gate);
    EXPECT_EQ(left(c.index), c.expected)
        << c.index << " " << c.active << " " << c.mode << " " << c.gate;
  }
}

TEST_F(ScriptDurationQueryTest, RunningSlotHitsTheLimitToo) {
  put_script(0, 600);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot(1));
  s.active = 1;
  s.mode = 3;
  s.objectCommandPointer = u32(kScriptTable);
  EXPECT_EQ(left(1), -1);
}

}  // namespace
}  // namespace velra::test
