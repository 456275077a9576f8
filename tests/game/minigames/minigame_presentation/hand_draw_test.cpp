// The hand draw shared by the card table's presentations: which cards become
// items, and the matrix each gets (scale, rolls, the camera-facing frame, the
// world point under its screen point).
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kHand = 0x83E00000;
constexpr uint32_t kPoints = 0x83E01000;
constexpr uint32_t kRolls = 0x83E01100;

class CardHandDrawTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    for (uint32_t i = 0; i < 5; ++i) {
      card(kHand, i, 1 + i, i % 4, i % 2);
      // Screen point i = (2i + 3, i + 1, i / 4) over the world (2i + 2, -i, i / 4).
      put_f32(kPoints + 16 * i, 2.0f * i + 3);
      put_f32(kPoints + 16 * i + 4, i + 1.0f);
      put_f32(kPoints + 16 * i + 8, i / 4.0f);
      put_f32(kPoints + 16 * i + 12, 9.0f);
    }
  }
  void draw(uint32_t count, uint32_t flags = 0, uint32_t table_slot = 3) {
    put_u32(kHand + 120, count);
    ctx.r3 = kHand;
    ctx.r4 = kPoints;
    ctx.r5 = kRolls;
    ctx.r6 = flags;
    ctx.r7 = table_slot;
    guest::v128_set_element(ctx.v[1], 0, 2.0f);
    guest::v128_set_element(ctx.v[1], 1, 3.0f);
    guest::v128_set_element(ctx.v[1], 2, 4.0f);
    guest::v128_set_element(ctx.v[1], 3, 5.0f);
    sub_8246E738(ctx, base);
  }
};

TEST_F(CardHandDrawTest, CountZeroDrawsNothingAndCallsNothing) {
  draw(0);
  EXPECT_EQ(u32(kItemCount), 0u);
}

TEST_F(CardHandDrawTest, LeftOutCardsKeepTheLaterCardsOnTheirOwnPoints) {
  put_u32(kHand + 20, 1);                  // card 0 being thrown in
  put_u32(kHand + 24 + 12, 0x04000000);    // card 1 owned by a presentation
  put_u8(kShownBytes + 12 * (15 + 2), 1);  // card 2 of table slot 3 hidden
  put_u8(kShownBytes + 12 * (10 + 3), 1);  // card 3 of slot 2: not this seat's
  draw(5);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].model, 0x1000u + 0x300 + 4);  // set 1, suit 3, rank 4
  expect_row(drawn[0], 3, {8, -3, 0.75f, 1});
  EXPECT_EQ(drawn[1].model, 0x0000u + 0x000 + 5);
  expect_row(drawn[1], 3, {10, -4, 1, 1});
  EXPECT_EQ(drawn[1].value, 0.25f);
}

TEST_F(CardHandDrawTest, ScaleActsBeforeTheCameraFrame) {
  // The camera along x: the frame's rows are (0, 0, -1), (0, 1, 0), (1, 0,
  // 0). S x F gives row 0 = (0, 0, -2); the other order would give (0, 0, -4).
  put_f32(0x839BC290, 1.0f);
  put_f32(0x839BC290 + 8, 0.0f);
  draw(1);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 1u);
  expect_row(drawn[0], 0, {0, 0, -2, 0});
  expect_row(drawn[0], 1, {0, 3, 0, 0});
  expect_row(drawn[0], 2, {4, 0, 0, 0});
  expect_row(drawn[0], 3, {2, 0, 0, 1});  // the unprojected point, w = U
}

TEST_F(CardHandDrawTest, LowByteOfTheFlagWordLeavesOutTheBaseRoll) {
  put_f32(0x82064320, kQuarter);  // base roll
  put_f32(kRolls, kQuarter);      // card 0's roll
  struct Case {
    uint32_t flags;
    std::array<float, 4> row0, row1;
  };
  for (const Case& c : {Case{1, {0, 2, 0, 0}, {-3, 0, 0, 0}},       // own roll only
                        Case{0x100, {-2, 0, 0, 0}, {0, -3, 0, 0}},  // both: a half turn
                        Case{0, {-2, 0, 0, 0}, {0, -3, 0, 0}}}) {
    put_u32(kItemCount, 0);
    draw(1, c.flags);
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 1u) << c.flags;
    expect_row(drawn[0], 0, c.row0);
    expect_row(drawn[0], 1, c.row1);
  }
}

TEST_F(CardHandDrawTest, TiltTurnsTheCardAboutXBetweenTheRolls) {
  put_f32(0x82E2270C, kQuarter);
  put_f32(kRolls, kQuarter);
  draw(1, 1);
  // S x RotX(q) x RotZ(q): x stays x then rolls to y; y tilts to z; z to -y then x.
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 1u);
  expect_row(drawn[0], 0, {0, 2, 0, 0});
  expect_row(drawn[0], 1, {0, 0, 3, 0});
  expect_row(drawn[0], 2, {4, 0, 0, 0});
}

TEST_F(CardHandDrawTest, AFullListDropsTheRestAndACountAboveFiveDrawsFive) {
  put_u32(kItemCount, 255);
  draw(3);
  EXPECT_EQ(u32(kItemCount), 256u);
  EXPECT_EQ(u32(kItemList + 80 * 255 + 64), 0x1u);

  put_u32(kItemCount, 0);
  draw(7);
  EXPECT_EQ(u32(kItemCount), 5u);
}

}  // namespace
}  // namespace velra::test
