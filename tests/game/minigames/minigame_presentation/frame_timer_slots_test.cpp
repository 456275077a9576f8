// The minigames' one-shot frame timer and the adding and removing of steps
// in the eight-slot step list.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The guest record that both the timer and the step list work on. Slot j has its step byte at +32
// + j, a word at +44 + 4j and a byte at +80 + j. The timer counts in the word at +44 and takes its
// base from +48, which are also the words of slots 0 and 1, so a test that mixes both uses would
// disturb its own values.
constexpr uint32_t kRecord = 0x50000000;
constexpr uint32_t kPause = 0x833B74B1;
// Marks a free slot in the step bytes.
constexpr uint8_t F = 0xFF;

class FrameTimerSlotsTest : public GameTest {
 protected:
  uint32_t wait(uint32_t frames) {
    ctx.r3 = kRecord;
    ctx.r4 = frames;
    ctx.r5 = 1;
    sub_8246F7F0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Pads short lists with free slots and gives each slot, free ones too, its own word and byte, so
  // a moved slot can be traced to where it came from.
  void list(std::vector<uint8_t> steps) {
    steps.resize(8, F);
    for (uint32_t j = 0; j < 8; ++j) {
      put_u8(kRecord + 32 + j, steps[j]);
      put_u32(kRecord + 44 + 4 * j, 100 + j);
      put_u8(kRecord + 80 + j, static_cast<uint8_t>(10 + j));
    }
  }
  std::vector<uint32_t> slots() const {  // number, word, byte of each slot
    std::vector<uint32_t> out;
    for (uint32_t j = 0; j < 8; ++j) {
      out.push_back(u8(kRecord + 32 + j));
      out.push_back(u32(kRecord + 44 + 4 * j));
      out.push_back(u8(kRecord + 80 + j));
    }
    return out;
  }
  uint32_t add(uint32_t step) {
    ctx.r3 = kRecord;
    ctx.r4 = step;
    sub_8246F880(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t remove(uint32_t step) {
    ctx.r3 = kRecord;
    ctx.r4 = step;
    sub_8246F8E0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// The count is tested before it is raised: calls 1 to 30 bring it to 30, and call 31 finds the
// period over.
TEST_F(FrameTimerSlotsTest, ThirtyFramesAnswerOneOnCall31ThenStartAgain) {
  std::vector<uint32_t> answers;
  for (int call = 1; call <= 62; ++call) answers.push_back(wait(30));
  std::vector<uint32_t> expected(62, 0);
  expected[30] = 1;  // call 31
  expected[61] = 1;  // call 31 of the next period
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(u8(kRecord + 40), 0u) << "the next call starts a new period";
  EXPECT_EQ(u32(kRecord + 44), 0u);
  EXPECT_EQ(wait(0), 1u) << "no frames: at once";
}

TEST_F(FrameTimerSlotsTest, PauseHoldsTheCountButNotARunOutPeriod) {
  for (int call = 0; call < 5; ++call) wait(30);
  put_u8(kPause, 1);
  // Counted calls would run out here, at 5 + 25; the held count stays 5 and needs 25 more after
  // the pause.
  for (int call = 0; call < 40; ++call) ASSERT_EQ(wait(30), 0u) << call;
  EXPECT_EQ(u32(kRecord + 44), 5u);
  put_u8(kPause, 0);
  for (int call = 0; call < 25; ++call) ASSERT_EQ(wait(30), 0u) << call;
  put_u8(kPause, 1);
  EXPECT_EQ(wait(30), 1u) << "30 frames counted before the pause";

  // A base above the counter wraps the unsigned difference: run out.
  put_u8(kPause, 0);
  wait(30);
  // The counter is 1 here, so 1 - 2 wraps to 0xFFFFFFFF, far above 30.
  put_u32(kRecord + 48, 2);
  EXPECT_EQ(wait(30), 1u);
}

TEST_F(FrameTimerSlotsTest, AddingFillsTheFirstFreeSlotOnly) {
  list({7, 8, 9, 1, 2, 3, 4});
  EXPECT_EQ(add(0x1205), 1u) << "the last free slot";
  EXPECT_EQ(u8(kRecord + 39), 5u) << "the low byte";
  EXPECT_EQ(u32(kRecord + 44 + 28), 107u) << "the slot's word is the caller's";
  const auto full = slots();
  EXPECT_EQ(add(6), 0u);
  EXPECT_EQ(slots(), full);

  list({F, 1});
  EXPECT_EQ(add(2), 1u);
  EXPECT_EQ(u8(kRecord + 32), 2u);
  EXPECT_EQ(u8(kRecord + 33), 1u);
}

// The word and byte travel with their step, and the vacated last slot becomes free with both
// zeroed.
TEST_F(FrameTimerSlotsTest, RemovalTakesTheFirstMatchAndMovesTheRestUp) {
  list({4, 2, 5, 2});
  EXPECT_EQ(remove(2), 1u);
  EXPECT_EQ(slots(), (std::vector<uint32_t>{4, 100, 10, 5, 102, 12, 2, 103, 13, F, 104, 14,
                                            F, 105, 15, F, 106, 16, F, 107, 17, F, 0,   0}));

  list({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(remove(8), 1u);
  EXPECT_EQ(slots(), (std::vector<uint32_t>{1, 100, 10, 2, 101, 11, 3, 102, 12, 4, 103, 13,
                                            5, 104, 14, 6, 105, 15, 7, 106, 16, F, 0,   0}));

  list({1, 2, 3});
  const auto before = slots();
  EXPECT_EQ(remove(9), 0u);
  // Its low byte, 3, is listed: removal compares the whole value, while adding keeps just the low
  // byte.
  EXPECT_EQ(remove(0x103), 0u) << "a value past 255 is never listed";
  EXPECT_EQ(slots(), before);
}

}  // namespace
}  // namespace velra::test
