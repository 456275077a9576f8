// The pushing contest's pad input: direction events from the stick and the
// d-pad into the two eight-frame histories of a contestant.
#include <gtest/gtest.h>

#include "minigames/pushing_contests/push_contest_fixture.h"

namespace velra::test {
namespace {

// Runs sub_8269D6D0 for contestant 1 on a pad record written straight into guest memory. The
// helpers set the input, frame() makes one call, and the tests read back the histories and the
// stored stick direction. A stick direction that differs from the stored one enters slot 0 as -1,
// 0 or 1, while older entries move up one slot. Both stay in memory between calls, so the number
// and order of frame() calls decide the result.
constexpr uint32_t kDeadZoneConstant = 0x820BD90C;
constexpr float kDeadZone = 0.3f;
constexpr uint32_t kSlotActive = 0x83426238, kSlotIndex = 0x83426248;
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kPadIndex = 3;  // contestant 1's pad: cast record 3

class PushContestInputTest : public PushContestFixture {
 protected:
  void SetUp() override {
    PushContestFixture::SetUp();
    put_f32(kDeadZoneConstant, kDeadZone);
    put_u32(kSlotActive + 4, 1);
    put_u32(kSlotIndex + 4, kPadIndex);
  }
  static constexpr uint32_t pad() { return kCastRecords + 44 * kPadIndex; }
  void stick(float x, float y) {
    put_f32(pad() + 20, x);
    put_f32(pad() + 24, y);
  }
  void frame() {
    ctx.r3 = kR;
    ctx.r4 = 1;
    sub_8269D6D0(ctx, base);
  }
  // The extra 32 bytes step over contestant 0's eight four-byte entries.
  std::vector<int32_t> history_x() const { return history(644 + 32); }
  std::vector<int32_t> history_y() const { return history(708 + 32); }
  std::vector<int32_t> history(uint32_t offset) const {
    std::vector<int32_t> h;
    for (uint32_t k = 0; k < 8; ++k) h.push_back(word(offset + 4 * k));
    return h;
  }
};

TEST_F(PushContestInputTest, HeldStickGivesOneEventThatTheHistoryCarriesSevenFrames) {
  stick(0.9f, 0.0f);
  frame();
  EXPECT_EQ(history_x(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(word(628 + 4), 1);
  // The held stick now matches the stored direction, so these calls enter 0 and push the 1 from
  // slot 0 to slot 7; the ninth call drops it.
  for (int n = 0; n < 7; ++n) frame();
  EXPECT_EQ(history_x(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 1}));
  frame();
  EXPECT_EQ(history_x(), std::vector<int32_t>(8, 0));
  EXPECT_EQ(word(628 + 4), 1);
  // Contestant 0's histories are not touched.
  EXPECT_EQ(word(644), 0);
}

TEST_F(PushContestInputTest, StickEvents) {
  struct Case {
    const char* name;
    float first, second;
    int32_t event, current;
  };
  const Case cases[] = {
      {"right to left in one frame", 0.9f, -0.9f, -1, -1},
      {"back inside the dead zone, then right again", 0.1f, 0.9f, 1, 1},
      {"exactly the dead zone", 0.9f, kDeadZone, 0, 0},
      {"exactly the dead zone to the left", 0.0f, -kDeadZone, 0, 0},
      {"just outside it", 0.0f, -0.31f, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_word(628 + 4, 0);
    stick(c.first, 0.0f);
    frame();
    // A flip from 0.9 to -0.9 gives -1 without a neutral frame between, while exactly 0.3 still
    // counts as centred.
    stick(c.second, 0.0f);
    frame();
    EXPECT_EQ(history_x()[0], c.event);
    EXPECT_EQ(word(628 + 4), c.current);
  }
}

TEST_F(PushContestInputTest, StickYUsesItsOwnHistory) {
  stick(0.0f, -0.8f);
  frame();
  EXPECT_EQ(history_y()[0], -1);
  EXPECT_EQ(word(636 + 4), -1);
  EXPECT_EQ(history_x()[0], 0);
}

TEST_F(PushContestInputTest, DpadOverridesTheStickEveryFrame) {
  struct Case {
    const char* name;
    uint32_t layout, buttons;
    int32_t x, y;
  };
  const Case cases[] = {
      {"left over a stick right", 0, 4, -1, 0},
      {"left wins over right", 0, 4 | 8, -1, 0},
      {"up wins over down", 0, 1 | 2, 1, 1},
      {"down", 0, 2, 1, -1},
      {"shifted layout: left", 0x00020000, 0x40000, -1, 0},
      {"shifted layout ignores the plain bits", 0x00020000, 4 | 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the stored direction back at 0, the stick gives an x event of 1 in each case, so an x
    // of -1 must come from the d-pad.
    set_word(628 + 4, 0);
    put_u32(pad(), c.layout);
    put_u32(pad() + 8, c.buttons);
    stick(0.9f, 0.0f);
    frame();
    EXPECT_EQ(history_x()[0], c.x);
    EXPECT_EQ(history_y()[0], c.y);
    // The d-pad leaves the stick's current direction alone.
    EXPECT_EQ(word(628 + 4), 1);
  }
  // A d-pad bit held in the next frame gives its event again.
  put_u32(pad(), 0);
  // Bit 8 is right. The stick's 1 is already stored and adds no event, so both entries come from
  // the d-pad.
  put_u32(pad() + 8, 8);
  frame();
  frame();
  EXPECT_EQ(history_x()[0], 1);
  EXPECT_EQ(history_x()[1], 1);
}

TEST_F(PushContestInputTest, UnboundSlotReadsTheDefaultRecord) {
  put_u32(kSlotActive + 4, 0);
  stick(0.9f, 0.0f);
  // The two records hold opposite stick signs, so the sign of the event shows which one was read.
  put_f32(0x839848D8 + 20, -0.9f);
  frame();
  EXPECT_EQ(history_x()[0], -1);
}

TEST_F(PushContestInputTest, ComputerContestantOnlyShifts) {
  put_u8(character(1), 1);
  // The seeded entries must each move up one slot, x from 0 to 1 and y from 6 to 7, while the live
  // stick and d-pad values leave no trace.
  set_word(644 + 32, 1);
  set_word(708 + 32 + 4 * 6, -1);
  set_word(628 + 4, 1);
  stick(-0.9f, 0.9f);
  put_u32(pad() + 8, 4);
  frame();
  EXPECT_EQ(history_x(), (std::vector<int32_t>{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(history_y(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(word(628 + 4), 1);
}

}  // namespace
}  // namespace velra::test
