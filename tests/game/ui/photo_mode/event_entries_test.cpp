// Event start and end through the event entry table, and the running-event
// test around them.
#include "vacation/vacation_screens/vibration_channel.h"
#include "minigame_test.h"

namespace velra::test {
namespace {

using namespace game::minigame;

// Fills the event entry table with recording fakes and drives start, end and the running test,
// which share the current-event and active words. A start with an id from 0 to 7 calls that
// entry's routine, and only afterwards does the event count as running. The end clears the active
// word but keeps the id, which lets a start with -1 run the same event again.
class EventEntriesTest : public MinigameTest {
 protected:
  static constexpr uint32_t kStartBase = 0x82A70000;  // start routine of event n at + 0x10 n

  void SetUp() override {
    MinigameTest::SetUp();
    for (uint32_t n = 0; n < 10; ++n) {
      // Entries 8 and 9 stand just past the table: a refused id must not reach them.
      put_u32(kEventEntryTable + 16 * n + 4, kStartBase + 0x10 * n);
      // The fake asks the running test about its own event from inside the start, since the order
      // of call and flag cannot be told from the final state.
      fake(kStartBase + 0x10 * n, [this, n](PPCContext& c, uint8_t* b) {
        started.push_back(n);
        c.r3 = n;
        sub_824FE498(c, b);
        running_during_start = static_cast<uint32_t>(c.r3);
      });
    }
  }
  void start(int32_t id) {
    ctx.r3 = guest::sign_extend(id);
    sub_824FE3A8(ctx, base);
  }
  uint32_t running(uint32_t id) {
    ctx.r3 = id;
    sub_824FE498(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<uint32_t> started;
  uint32_t running_during_start = 99;
};

TEST_F(EventEntriesTest, StartRunsTheEntryThenMarksTheEventActive) {
  kEventFollowUpDone(base) = 1;
  kPauseMenuState(base) = 1;
  start(3);
  EXPECT_EQ(started, std::vector<uint32_t>{3});
  EXPECT_EQ(running_during_start, 0u) << "the flag is set only after the start routine";
  EXPECT_EQ(kCurrentEvent(base).get(), 3u);
  EXPECT_EQ(kEventActive(base).get(), 1u);
  EXPECT_EQ(kEventFollowUpDone(base), 0);
  EXPECT_EQ(kPadMode(base).get(), 1u);
  EXPECT_EQ(running(3), 1u);
  EXPECT_EQ(running(2), 0u);

  // Every slot's vibration stops with the event.
  for (uint32_t slot = 0; slot < 4; ++slot)
    game::vacation::vibration_channel(base, slot, slot % 3).state =
        game::vacation::kVibrationPlaying;
  sub_824FE430(ctx, base);
  EXPECT_EQ(kEventActive(base).get(), 0u);
  EXPECT_EQ(running(3), 0u);
  for (uint32_t slot = 0; slot < 4; ++slot)
    EXPECT_EQ(game::vacation::vibration_channel(base, slot, slot % 3).state, 0) << slot;
  EXPECT_EQ(kCurrentEvent(base).get(), 3u) << "kept for a restart";

  kPauseMenuState(base) = 2;
  // The stored id 3 is used for -1, so the list grows to two entries. Pause menu state 2, unlike
  // state 1 above, leaves pad mode 0.
  start(-1);
  EXPECT_EQ(started, (std::vector<uint32_t>{3, 3}));
  EXPECT_EQ(kPadMode(base).get(), 0u);
}

TEST_F(EventEntriesTest, AnIdPastTheEightEntriesIsRefused) {
  // At 16 bytes an entry, 0x7FFFFFFF wraps in 32 bits to offset -16 and -2 gives -32, both before
  // the table, while 8 and 9 land behind it. The last case shows that a stored id is checked like
  // a passed one.
  struct Case {
    const char* what;
    uint32_t stored;
    int32_t id;
  } cases[] = {
      {"id 8", 2, 8},
      {"id 0x7FFFFFFF", 2, 0x7FFFFFFF},
      {"id -2", 2, -2},
      {"restart of a stored 9", 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kCurrentEvent(base) = c.stored;
    kEventActive(base) = 0;
    kEventFollowUpDone(base) = 1;
    // Neither mode seen after a successful start is 7, so finding it unchanged shows that a
    // refusal writes no mode.
    kPadMode(base) = 7;
    start(c.id);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(kCurrentEvent(base).get(), c.stored);
    EXPECT_EQ(kEventActive(base).get(), 0u);
    EXPECT_EQ(kEventFollowUpDone(base), 1);
    EXPECT_EQ(kPadMode(base).get(), 7u);
  }
  start(7);
  EXPECT_EQ(started, std::vector<uint32_t>{7}) << "the last entry still starts";
}

}  // namespace
}  // namespace velra::test
