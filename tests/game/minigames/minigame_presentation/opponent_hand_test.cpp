// The opponent's resting hand: the bounce spring stepped for each drawn card,
// the size pulse from its position before the step, the slot's own screen
// points raised by the lift word, the base roll always applied.
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kSprings = 0x83A95E70;

class OpponentHandTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    for (uint32_t i = 0; i < 5; ++i) card(kSeat, i, 2 + i, 1, 0);
    put_f32(0x820BD90C, 0.5f);  // dt
    put_f32(0x821CD588, 0.25f);
    put_f32(0x83984020, 0.5f);
    put_f32(0x83983FAC, 0.25f);
    const float v[2][4] = {{2, 3, 4, 0}, {6, 7, 8, 0}};
    for (int l = 0; l < 4; ++l) {
      put_f32(0x82289430 + 4 * l, v[0][l]);
      put_f32(0x82289420 + 4 * l, v[1][l]);
    }
  }
  uint32_t spring(uint32_t slot, uint32_t i) const { return kSprings + 100 * slot + 20 * i; }
  void set_spring(uint32_t at, float x, float v, float k, float d) {
    put_f32(at, x);
    put_f32(at + 4, v);
    put_f32(at + 8, 99);
    put_f32(at + 12, k);
    put_f32(at + 16, d);
  }
  void point(uint32_t at, float x, float y, float z) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
  }
  void draw(uint32_t count, uint32_t slot) {
    put_u32(kSeat + 120, count);
    ctx.r3 = kSeat;
    ctx.r4 = slot;
    sub_82463708(ctx, base);
  }
};

TEST_F(OpponentHandTest, LastCardOfSlotThreePulsesWithTheSpringBeforeItsStep) {
  set_spring(spring(3, 4), 2, 1, 3, 0.5f);
  point(0x83A96050 + 304, 9, 4, 0.5f);
  for (uint32_t i = 0; i < 4; ++i) put_u8(kShownBytes + 12 * (15 + i), 1);
  draw(5, 3);
  // a = -(0.5 x 1 + 3 x 2), v = a x 0.5 + 1, x = v x 0.5 + 2.
  EXPECT_EQ(f32(spring(3, 4) + 8), -6.5f);
  EXPECT_EQ(f32(spring(3, 4) + 4), -2.25f);
  EXPECT_EQ(f32(spring(3, 4)), 0.875f);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].model, 0x100u + 6);
  // Scale (2 x 0.25 + 2.5, 3, 2 x 0.25 + 4.5): the stepped position would
  // give 2.71875 and 4.71875.
  expect_row(drawn[0], 0, {3, 0, 0, 0});
  expect_row(drawn[0], 1, {0, 3, 0, 0});
  expect_row(drawn[0], 2, {0, 0, 5, 0});
  expect_row(drawn[0], 3, {8, -3, 0.75f, 1});  // z raised by the lift
}

TEST_F(OpponentHandTest, HiddenCardKeepsItsSpringAndCountZeroStepsNone) {
  for (uint32_t i = 0; i < 3; ++i) set_spring(spring(1, i), 1, 0, 1, 0);
  draw(0, 1);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(f32(spring(1, i)), 1.0f);
  EXPECT_EQ(u32(kItemCount), 0u);

  put_u8(kShownBytes + 12 * (5 + 1), 1);
  draw(3, 1);
  EXPECT_EQ(f32(spring(1, 0) + 8), -1.0f);
  EXPECT_EQ(f32(spring(1, 1) + 8), 99.0f) << "frozen";
  EXPECT_EQ(f32(spring(1, 1)), 1.0f);
  EXPECT_EQ(f32(spring(1, 2) + 8), -1.0f);
  EXPECT_EQ(u32(kItemCount), 2u);
}

TEST_F(OpponentHandTest, LayoutFlagPicksTheSecondPointsAndScaleAndTheBaseRollTurns) {
  put_u32(0x834A3250, 0xFFFFFFFF);
  put_f32(0x82064320, kQuarter);
  point(0x83A961E0 + 16 * 10, 5, 2, 0);  // card 0 of slot 2
  draw(1, 2);
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 1u);
  // Scale (6.5, 7, 8.5) turned a quarter about z by the base roll.
  expect_row(drawn[0], 0, {0, 6.5f, 0, 0});
  expect_row(drawn[0], 1, {-7, 0, 0, 0});
  expect_row(drawn[0], 2, {0, 0, 8.5f, 0});
  expect_row(drawn[0], 3, {4, -1, 0.25f, 1});
}

}  // namespace
}  // namespace velra::test
