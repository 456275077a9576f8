// Tests of the screen-state sequencer: the follow-up queue, the state-0
// conditions and minimum frames, the caller's own states, the line wait of
// state 1 with the window close, and the fixed-line openers.
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kEntry0 = 0x834BC8E8;
constexpr uint32_t kEntry1 = kEntry0 + 60;
constexpr uint32_t kOut = 0x83E00000;
constexpr uint32_t kCondition = 0x82500000;  // condition routine k at kCondition + 16 k
constexpr uint32_t kWindow = 0x833BC450;
constexpr uint32_t kStackDepth = 0x833BC3A9;
constexpr uint32_t kStackEntries = 0x833BC3C8;
constexpr uint32_t kDialogueState = 0x833BBB78;
constexpr uint32_t kDialogueCounter = 0x833BC384;

class ScreenStateTableTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t k = 0; k < 3; ++k) {
      fake(kCondition + 16 * k, [this, k](PPCContext& c, uint8_t*) {
        calls.push_back(std::to_string(k) + ":" + std::to_string(guest::r32(c.r3)));
        c.r3 = answers[k];
      });
    }
  }
  void set_state(uint32_t e, uint32_t s) {
    ctx.r3 = e;
    ctx.r4 = s;
    sub_8259E0B8(ctx, base);
  }
  uint32_t queue(uint32_t s) {
    ctx.r3 = 1;  // ignored: the queue always serves entry 0
    ctx.r4 = s;
    sub_8259E330(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t step(uint32_t e) {
    ctx.r3 = e;
    ctx.r4 = kOut;
    sub_8259DED0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void conditions(uint32_t e, uint32_t n, uint16_t minimum) {
    const uint32_t entry = kEntry0 + 60 * e;
    for (uint32_t k = 0; k < n; ++k) {
      put_u32(entry + 20 + 4 * k, kCondition + 16 * k);
      put_u32(entry + 32 + 4 * k, 100 + k);
    }
    put_u8(entry + 52, static_cast<uint8_t>(n));
    put_u16(entry + 46, minimum);
  }

  uint32_t answers[3] = {1, 1, 1};
  std::vector<std::string> calls;
};

TEST_F(ScreenStateTableTest, QueueTakesThreeStatesRefusesAFourthAndRunsThemInOrder) {
  set_state(0, 0);
  put_u32(kEntry0, 7);
  EXPECT_EQ(queue(5), 1u);
  EXPECT_EQ(u32(kEntry0), 3u);  // the first queued state makes the entry advance
  EXPECT_EQ(u32(kEntry0 + 4), 7u);
  EXPECT_EQ(queue(6), 1u);
  EXPECT_EQ(queue(0), 1u);
  const std::vector<uint8_t> before = bytes(kEntry0, 60);
  EXPECT_EQ(queue(9), 0u);
  EXPECT_EQ(bytes(kEntry0, 60), before);
  EXPECT_EQ(u32(kEntry1), 0u);

  EXPECT_EQ(step(0), 1u);  // state 3 advances at once to 5
  EXPECT_EQ(u32(kOut), 5u);
  EXPECT_EQ(step(0), 0u);  // a caller state is left alone
  EXPECT_EQ(u32(kOut), 5u);
  put_u32(kEntry0, 3);
  EXPECT_EQ(step(0), 1u);
  EXPECT_EQ(u32(kOut), 6u);
  put_u32(kEntry0, 3);
  EXPECT_EQ(step(0), 1u);
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(step(0), 1u);  // state 0 without conditions or minimum: used-up queue ends in 2
  EXPECT_EQ(u32(kOut), 2u);

  // A used-up queue stores the value but does not restart the entry.
  EXPECT_EQ(u8(kEntry0 + 49), 3u);
  set_state(0, 2);
  put_u8(kEntry0 + 48, 1);
  put_u8(kEntry0 + 49, 1);
  EXPECT_EQ(queue(4), 1u);
  EXPECT_EQ(u32(kEntry0 + 12), 4u);
  EXPECT_EQ(u32(kEntry0), 2u);
}

TEST_F(ScreenStateTableTest, StateZeroWaitsForEveryConditionAndTheMinimumFrames) {
  set_state(1, 0);
  conditions(1, 3, 2);
  answers[1] = 0;
  EXPECT_EQ(step(1), 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{"0:100", "1:101"}));  // stops at the first 0
  EXPECT_EQ(u16(kEntry1 + 44), 1u);
  answers[1] = 1;
  EXPECT_EQ(step(1), 0u);  // conditions hold, one frame short of the minimum
  EXPECT_EQ(u16(kEntry1 + 44), 2u);
  EXPECT_EQ(step(1), 1u);  // third step: the counter reached 2
  EXPECT_EQ(u32(kOut), 2u);
  EXPECT_EQ(u32(kEntry1 + 4), 0u);
  EXPECT_EQ(u32(kEntry0), 0u);
}

TEST_F(ScreenStateTableTest, SetStateResetsCountersAndKeepsQueueAndArguments) {
  conditions(0, 2, 9);
  put_u32(kEntry0 + 8, 44);
  put_u8(kEntry0 + 48, 2);
  put_u8(kEntry0 + 49, 3);
  put_u8(kEntry0 + 51, 1);
  put_u16(kEntry0 + 54, 30);
  put_u32(kEntry0, 6);
  set_state(0, 0);
  EXPECT_EQ(u32(kEntry0 + 4), 6u);
  EXPECT_EQ(u32(kEntry0 + 8), 44u);
  EXPECT_EQ(u32(kEntry0 + 32), 100u);
  for (uint32_t offset : {20u, 24u, 28u}) EXPECT_EQ(u32(kEntry0 + offset), 0u) << offset;
  EXPECT_EQ(bytes(kEntry0 + 44, 16),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ScreenStateTableTest, AFinishedLineClosesTheWindowUnlessTheEntryKeepsIt) {
  struct Case {
    uint8_t keep;
    uint32_t window_state;
    uint32_t closed_state;
  };
  for (const Case& c : {Case{0, 2, 4}, Case{1, 2, 2}, Case{0, 5, 5}}) {
    SCOPED_TRACE(c.keep * 10 + c.window_state);
    put_u32(kEntry0, 1);
    put_u8(kEntry0 + 48, 0);
    put_u8(kEntry0 + 49, 0);
    put_u8(kEntry0 + 50, 0);  // the line times out after the entry's frame limit
    put_u8(kEntry0 + 51, c.keep);
    put_u16(kEntry0 + 54, 3);
    put_u32(kWindow, c.window_state);
    put_u32(kWindow + 8, 0);
    put_u16(kWindow + 14, 0);
    // An unvoiced line on show, two frames shown: entry 0's limit keeps it.
    put_u32(kDialogueState, 7);
    put_u32(kStackEntries + 4, 0xFFFFFFFF);
    put_u32(kDialogueCounter, 2);
    EXPECT_EQ(step(0), 0u);
    EXPECT_EQ(u32(kWindow), c.window_state);
    put_u32(kDialogueCounter, 3);
    EXPECT_EQ(step(0), 1u);
    EXPECT_EQ(u32(kOut), 2u);
    EXPECT_EQ(u32(kWindow), c.closed_state);
    if (c.closed_state == 4) {
      EXPECT_EQ(u16(kWindow + 14), 8u);
      EXPECT_EQ(u32(kWindow + 8), 1u);
    }
  }
}

TEST_F(ScreenStateTableTest, FixedLinesUseTheSaveLanguageAndTheListStartsEntryZero) {
  constexpr uint32_t kSave = 0x83E00100;
  // Line 1, column 2: texts at 0x82C0ACD8 + 36 x 12 + 4 x language, voice at
  // 0x82C0AE1C + 4 x 92.
  put_u32(0x82C0ACD8 + 36 * 12, 0x82001000);
  put_u32(0x82C0ACD8 + 36 * 12 + 8, 0x82002000);
  put_u32(0x82C0AE1C + 4 * 92, 321);
  ctx.r4 = 1;
  ctx.r5 = 2;
  sub_8259E2B8(ctx, base);  // no save data: language 0
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 2);
  put_u32(kOut + 0x40, 1);
  put_u8(kOut + 0x50, 2);
  put_u32(kOut + 0x44, 1);
  put_u8(kOut + 0x51, 2);
  ctx.r4 = kOut + 0x40;
  ctx.r5 = kOut + 0x50;
  ctx.r6 = 2;
  sub_8259E1D0(ctx, base);  // empties the stack, then pushes two lines in language 2
  EXPECT_EQ(u8(kStackDepth), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(u32(kStackEntries + 12 * i), 0x82002000u);
    EXPECT_EQ(u32(kStackEntries + 12 * i + 4), 321u);
    EXPECT_EQ(u8(kStackEntries + 12 * i + 8), 2u);
  }
  EXPECT_EQ(u32(kEntry0), 1u);
  EXPECT_EQ(u8(kEntry0 + 50), 1u);
}

// Callers pass column 254 or 255 when no character is current: that line has
// no text in the table and is pushed empty and unvoiced, where the column
// would read about 9 KB past the line's ten rows. A language byte past the
// nine columns reads column 0, the default.
TEST_F(ScreenStateTableTest, FixedLinesStayInsideTheLineTable) {
  constexpr uint32_t kSave = 0x83E00100, kEmptyText = 0x822A761C;
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 0);
  for (uint32_t column : {254u, 255u, 9u}) {
    SCOPED_TRACE(column);
    put_u32(0x82C0ACD8 + 36 * (10 + column), 0x82BAD000);
    put_u32(0x82C0AE1C + 4 * (90 + column), 0x0BAD);
    put_u8(kStackDepth, 0);
    ctx.r4 = 1;
    ctx.r5 = column;
    sub_8259E2B8(ctx, base);
    EXPECT_EQ(u32(kStackEntries), kEmptyText);
    EXPECT_EQ(u32(kStackEntries + 4), 0xFFFFFFFFu);
    EXPECT_EQ(u8(kStackEntries + 8), column);
  }
  put_u32(0x82C0ACD8 + 36 * 12, 0x82001000);
  put_u32(0x82C0AE1C + 4 * 92, 321);
  for (uint8_t language : {9, 12, 0xFE}) {
    SCOPED_TRACE(int{language});
    put_u8(kSave + 4, language);
    put_u32(0x82C0ACD8 + 36 * 12 + 4 * language, 0x82BAD000);
    put_u8(kStackDepth, 0);
    ctx.r4 = 1;
    ctx.r5 = 2;
    sub_8259E2B8(ctx, base);
    EXPECT_EQ(u32(kStackEntries), 0x82001000u);
    EXPECT_EQ(u32(kStackEntries + 4), 321u);
  }
}

TEST_F(ScreenStateTableTest, FreeLinePushesOneUnvoicedLineAndShowsIt) {
  put_u8(kStackDepth, 4);
  ctx.r3 = 1;
  ctx.r4 = 0x82003000;
  ctx.r5 = 5;
  sub_8259E168(ctx, base);
  EXPECT_EQ(u8(kStackDepth), 1u);
  EXPECT_EQ(u32(kStackEntries), 0x82003000u);
  EXPECT_EQ(u32(kStackEntries + 4), 0xFFFFFFFFu);
  EXPECT_EQ(u8(kStackEntries + 8), 5u);
  EXPECT_EQ(u32(kEntry1), 1u);
}

}  // namespace
}  // namespace velra::test
