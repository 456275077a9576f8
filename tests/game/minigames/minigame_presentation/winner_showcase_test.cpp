// The winner's showcase: the eased time that ends on the frame after the one
// that reaches the end exactly, the blend of points, rolls and sizes between
// the seat's layout and the showcase, the layout flag's second set, and the
// bounds on the card count and the table slot.
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kRecord = 0x83A92134;
constexpr uint32_t kSlotNote = 0x83358544;

class WinnerShowcaseTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    // A camera at (0, 0, 1) aiming at the origin faces the table squarely.
    put_f32(0x839BC290 + 8, 1.0f);
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    put_f32(0x823EB9D8, 0.25f);  // time step
    put_f32(0x821CB16C, 3.0f);   // h = 3 t^2 - 2 t^3
    put_f32(0x821CE4A4, 2.0f);
    for (uint32_t i = 0; i < 5; ++i) card(kSeat, i, 1 + i, 3, 1);
    put_f32(0x82289430, 2.0f);  // hand size
    put_f32(0x822895E4, 6.0f);  // showcase size
  }
  void point(uint32_t at, float x, float y, float z) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
  }
  void show(uint32_t count, uint32_t slot) {
    put_u32(kSeat + 120, count);
    put_u32(kItemCount, 0);
    ctx.r3 = kSeat;
    ctx.r4 = slot;
    sub_8246DD48(ctx, base);
  }
};

// At t = 0.25 the showcase's share is h = 3/16 - 2/64 = 0.15625, g = 0.84375.
constexpr float kH = 0.15625f, kG = 0.84375f;

TEST_F(WinnerShowcaseTest, TimeEndsOneFrameAfterReachingItsEndExactly) {
  point(0x83A96050 + 80 + 16, 5, 3, 0.5f);  // slot 1, card 1
  point(0x83A96190 + 16, 13, 7, 2.5f);      // showcase of card 1
  struct Frame {
    float h;
    uint8_t done;
  };
  // h(0.5) = 0.5, h(0.75) = 27/16 - 54/64, h(1) = 1; the fifth frame is
  // clamped to t = 1.
  const Frame frames[] = {{kH, 0}, {0.5f, 0}, {0.84375f, 0}, {1, 0}, {1, 1}};
  for (uint32_t n = 0; n < 5; ++n) {
    show(2, 1);
    EXPECT_EQ(u32(kRecord), n + 1);
    EXPECT_EQ(u8(kRecord + 4), frames[n].done) << "frame " << n + 1;
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 2u);
    const float h = frames[n].h, g = 1 - h;
    expect_row(drawn[1], 3, {g * 5 + h * 13 - 1, 1 - (g * 3 + h * 7), g * 0.5f + h * 2.5f, 1});
    EXPECT_EQ(drawn[1].model, 0x1000u + 0x300 + 2);
    EXPECT_FLOAT_EQ(drawn[1].value, 0.25f);
  }
  EXPECT_EQ(u32(kSlotNote), 1u);
}

TEST_F(WinnerShowcaseTest, EmptyHandStillCountsNotesTheSlotOnceAndDrawsNothing) {
  put_u32(kSlotNote, 9);
  show(0, 3);
  EXPECT_EQ(u32(kSlotNote), 3u);
  show(0, 0);
  EXPECT_EQ(u32(kSlotNote), 3u) << "noted on the first frame only";
  for (int n = 0; n < 3; ++n) show(0, 0);
  EXPECT_EQ(u32(kRecord), 5u);
  EXPECT_EQ(u8(kRecord + 4), 1);
  EXPECT_EQ(u32(kItemCount), 0u);
}

TEST_F(WinnerShowcaseTest, EveryCardIsDrawnWithBlendedRollAndSizeButUnitHeight) {
  put_u32(kSeat + 24 + 12, 7);  // owned by a presentation
  put_u32(kSeat + 24 + 20, 1);  // thrown in
  put_u8(kShownBytes + 12 * 1, 1);
  put_f32(0x82E55964 + 4, 0.5f);   // hand roll of card 1
  put_f32(0x82E5598C + 4, -1.0f);  // showcase roll of card 1
  show(2, 0);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].model, 0x1000u + 0x300 + 2);
  // Size 0.84375 x 2 + 0.15625 x 6; the height stays 1.
  const float size = kG * 2 + kH * 6;
  const float roll = kG * 0.5f - kH;
  expect_row(drawn[1], 0, {size * std::cos(roll), size * std::sin(roll), 0, 0});
  expect_row(drawn[1], 1, {-std::sin(roll), std::cos(roll), 0, 0});
  expect_row(drawn[1], 2, {0, 0, size, 0});
}

TEST_F(WinnerShowcaseTest, SecondLayoutTakesItsOwnPointsSizesAndRolls) {
  put_u32(0x834A3250, 1);
  put_f32(0x82289420, 4.0f);
  put_f32(0x82200B94, 8.0f);
  put_f32(0x82E55950 + 8, kQuarter / kH);  // showcase roll of card 2
  point(0x83A961E0 + 240 + 32, 3, 5, 1);   // slot 3, card 2
  point(0x83A96000 + 32, 11, 9, 3);
  show(3, 3);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 3u);
  const float size = kG * 4 + kH * 8;
  expect_row(drawn[2], 0, {0, size, 0, 0});  // rolled a quarter
  expect_row(drawn[2], 3, {kG * 3 + kH * 11 - 1, 1 - (kG * 5 + kH * 9), kG + kH * 3, 1});
}

TEST_F(WinnerShowcaseTest, CountAndSlotAreBoundedToTheLayoutRows) {
  show(9, 0);
  EXPECT_EQ(items().size(), 5u) << "a hand holds five cards";
  show(2, 4);
  EXPECT_EQ(u32(kItemCount), 0u) << "no fifth row of hand points";
  EXPECT_EQ(u32(kRecord), 2u);
}

}  // namespace
}  // namespace velra::test
