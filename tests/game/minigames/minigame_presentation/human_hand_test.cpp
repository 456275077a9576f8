// The human's resting hand: the wobble springs' reset without a cursor, the
// raised cursor card and its wobble, the effects held while the seat is done
// with the draw, and the hold markers placed on their arc.
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kPoints = 0x83A96050 + 160;  // table slot 2's
constexpr uint32_t kRolls = 0x82E5598C;
constexpr uint32_t kWobble = 0x83A938A8;
constexpr uint32_t kWobbled = 0x8335395C;

class HumanHandTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    // A camera at (0, 0, 1) aiming at the origin faces the table squarely.
    put_f32(0x839BC290 + 8, 1.0f);
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    for (uint32_t i = 0; i < 5; ++i) {
      card(kSeat, i, 1 + i, 2, 0);
      put_f32(kPoints + 16 * i, 5.0f + 2 * i);
      put_f32(kPoints + 16 * i + 4, 4.0f);
      put_f32(kPoints + 16 * i + 8, 0.5f);
    }
    for (int l = 0; l < 3; ++l) put_f32(0x822894D0 + 4 * l, 2.0f);
    put_f32(0x820BD90C, 0.5f);   // dt, the wobble's starting stiffness
    put_f32(0x8228A5C0, 0.25f);  // the wobble's starting damping
    put_f32(0x8228B6E4, 2.0f);   // cursor height
    put_f32(0x821E277C, 0.5f);   // wobble height
    put_u32(kWobbled, 0xFFFFFFFF);
    put_u32(kSeat + 0xC4, 5);
  }
  void draw(uint32_t count, uint32_t slot = 0) {
    put_u32(kSeat + 120, count);
    ctx.r3 = kSeat;
    ctx.r4 = slot;
    sub_82462AA0(ctx, base);
  }
};

TEST_F(HumanHandTest, WithoutCursorTheWobblesStopEvenForAnEmptyHand) {
  put_u32(0x823E9434, 0x80000000);  // the image's zero, copied as a word
  for (uint32_t a = kWobble; a < kWobble + 100; a += 4) put_f32(a, 3.0f);
  draw(0);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(u32(kWobble + 20 * i), 0x80000000u);
    EXPECT_EQ(u32(kWobble + 20 * i + 4), 0x80000000u);
    EXPECT_EQ(u32(kWobble + 20 * i + 8), 0x80000000u);
    EXPECT_EQ(f32(kWobble + 20 * i + 12), 3.0f) << "stiffness kept";
    EXPECT_EQ(f32(kWobble + 20 * i + 16), 3.0f);
  }
  EXPECT_EQ(u32(kItemCount), 0u);
}

// A table slot past the four has no pop-in entries: the bytes after the
// twenty entries (the first landing springs) never hide its cards.
TEST_F(HumanHandTest, SlotPastTheFourReadsNoPopInByte) {
  for (uint32_t i = 0; i < 5; ++i) put_u8(0x83A95D80 + 12 * (20 + i) + 8, 1);
  draw(5, 4);
  EXPECT_EQ(u32(kItemCount), 5u);
}

TEST_F(HumanHandTest, CursorCardIsRaisedAndStartsItsWobbleOnce) {
  put_u32(kSeat + 0xC4, 1);
  put_f32(kRolls + 4, kQuarter);  // card 1 rolled a quarter: raised along +x
  draw(2, 3);
  EXPECT_EQ(u32(kWobbled), 1u);
  // Started at (1, 0) and stepped once: a = -(0.25 x 0 + 0.5 x 1).
  EXPECT_EQ(f32(kWobble + 20 + 8), -0.5f);
  EXPECT_EQ(f32(kWobble + 20 + 4), -0.5f);
  EXPECT_EQ(f32(kWobble + 20), 0.5f);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  expect_row(drawn[0], 3, {4, -3, 0.5f, 1});  // card 0 where it lies
  // Card 1: x 7 + 2 (raised) - 1 x 0.5 (wobble before its step).
  expect_row(drawn[1], 3, {7.5f, -3, 0.5f, 1});
  expect_row(drawn[1], 0, {0, 2, 0, 0});  // the card itself rolled by +R

  // The next frame keeps the wobble going without restarting it.
  put_u32(kItemCount, 0);
  draw(2, 3);
  // a = -(0.25 x -0.5 + 0.5 x 0.5), v = -0.5 + a, x = 0.5 + v.
  EXPECT_EQ(f32(kWobble + 20), -0.125f);
  EXPECT_EQ(f32(kWobble + 20 + 4), -0.625f);
  expect_row(items()[1], 3, {9 - 0.25f - 1, -3, 0.5f, 1});  // offset by 0.5 x 0.5
}

TEST_F(HumanHandTest, DoneWithTheDrawHoldsEveryEffect) {
  put_u32(kSeat + 0xC4, 0);
  put_u32(kSeat + 0x8C, 1);
  put_u32(kSeat + 16, 1);  // marked for keeping
  put_u32(0x8340F2A4, 0x1234);
  draw(1);
  EXPECT_EQ(u32(kWobbled), 0xFFFFFFFFu);
  EXPECT_EQ(f32(kWobble), 0.0f);
  EXPECT_EQ(u32(0x8340F2A4), 0x1234u) << "no marker drawn";
  expect_row(items()[0], 3, {4, -3, 0.5f, 1});
}

TEST_F(HumanHandTest, MarkersSitOnTheirArcWithTheOuterAndInnerOffsets) {
  put_u32(kSeat + 0xC4, 4);
  for (uint32_t i = 0; i < 3; ++i) put_u32(kSeat + 24 * i + 16, 1);
  put_f32(0x822894E4, 3.0f);
  put_f32(0x822895E8, 0.5f);
  put_f32(0x822894A0, 1.0f);
  put_f32(0x822894A4, 4.0f);
  put_f32(0x8219441C, 10.0f);
  put_f32(0x823EC57C, 0.5f);
  put_f32(0x821CE7D4, 0.25f);
  struct Case {
    uint32_t count;
    float y;
  };
  // Angle 0: X = ((2 x 3) x 0.5 + 1 - 10) x 0.5 + 10; Y = 4 plus the offset.
  for (const Case& c : {Case{1, 4.5f}, Case{2, 4.25f}, Case{3, 4.0f}}) {
    draw(c.count);
    EXPECT_EQ(f32(0x83DC89C8), 7.0f) << c.count;
    EXPECT_EQ(f32(0x83DC89CC), c.y) << c.count;
    EXPECT_EQ(u32(0x8340F2A4), 0u);
  }
}

TEST_F(HumanHandTest, MarkersOfTheSecondLayoutTakeTheirPlaceFromTheMirroredCard) {
  put_u32(0x834A3250, 1);
  put_u32(kSeat + 0xC4, 0);
  put_u32(kSeat + 24 + 16, 1);  // card 1 marked
  put_f32(0x823EC578, 0.5f);
  put_f32(0x82E55950 + 12, -0.5f);  // R[3]: the angle 0 for card 1
  put_f32(0x823EC580, 3.0f);
  put_f32(0x8219441C, 10.0f);
  put_f32(0x82289464, 7.0f);
  draw(2);
  EXPECT_EQ(f32(0x83DC89C4), 0.0f);
  EXPECT_EQ(f32(0x83DC89C8), 13.0f);
  EXPECT_EQ(f32(0x83DC89CC), 7.0f);
}

}  // namespace
}  // namespace velra::test
