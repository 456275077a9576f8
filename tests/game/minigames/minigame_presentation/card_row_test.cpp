// The seat view's card row while cards arrive: when it settles (no pop-in
// shown and no spring above the threshold), which cards it draws over which
// count, the hand-over from a pop-in that lands, and the swell.
#include "minigames/minigame_presentation/hand_draw_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kSeat = 1;
constexpr uint32_t kRow = 0x83A93F90 + 156 * kSeat;
constexpr uint32_t kPieces = kRow + 12;
constexpr uint32_t kEffects = 0x83A95D80;
constexpr uint32_t kSprings = 0x83A95E70;
constexpr uint32_t kScale = 0x82289430;

class CardRowTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    put_f32(0x8228A57C, 0.125f);  // rest threshold
    put_f32(0x820BD90C, 0.5f);    // dt
    put_f32(0x821CD588, 0.5f);    // swell
    put_f32(0x8228A5C0, 0.125f);  // the pop-ins' step time
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x82289314, 1.0f);
    put_f32(0x82064468, 0.75f);  // the landing damping
    for (uint32_t l = 0; l < 3; ++l) put_f32(kScale + 4 * l, 2.0f + l);
    for (uint32_t i = 0; i < 5; ++i) {
      card(kPlayer, i, 9, 0, 0);      // the player's own cards now
      card(kPieces, i, 1 + i, 2, 1);  // the row's snapshot
      put_f32(0x83A96050 + 16 * (5 * kSeat + i), 3.0f + 2 * i);
      put_f32(0x83A96050 + 16 * (5 * kSeat + i) + 4, 1.0f);
    }
    put_u32(kPieces + 120, 5);
    put_u32(kPlayer + 120, 2);
  }
  static uint32_t spring(uint32_t card) { return kSprings + 20 * (5 * kSeat + card); }
  static uint32_t entry(uint32_t card) { return kEffects + 12 * (5 * kSeat + card); }
  void run() {
    ctx.r3 = kPlayer;
    ctx.r4 = kSeat;
    sub_8246C930(ctx, base);
  }
};

TEST_F(CardRowTest, SettlesOnlyWithNoPopInAndNoSpringAboveTheThreshold) {
  struct Case {
    const char* name;
    std::array<float, 5> displacement;
    int shown;  // card whose pop-in is shown, -1 none
    bool settles;
    uint32_t items;  // the rest draw's five; the moving row's five; a pop-in's
                     // own item and the player's two counted cards
  };
  const Case cases[] = {
      {"all at rest", {0, 0, 0, 0, 0}, -1, true, 5},
      {"one equal to the threshold", {0, 0.125f, 0, 0, 0}, -1, true, 5},
      {"one far below", {0, 0, -3, 0, 0}, -1, true, 5},
      {"one above", {0, 0, 0, 0.25f, 0}, -1, false, 5},
      {"at rest, a pop-in shown", {0, 0, 0, 0, 0}, 2, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(kRow + 4, 0);
    put_u32(kItemCount, 0);
    for (uint32_t i = 0; i < 5; ++i) {
      put_f32(spring(i), c.displacement[i]);
      put_f32(spring(i) + 4, 0.5f);
      put_f32(spring(i) + 8, 0.25f);
      put_f32(spring(i) + 12, 0.375f);
      put_f32(spring(i) + 16, 0.0625f);
      put_u32(entry(i), 0);
      put_u8(entry(i) + 8, static_cast<int>(i) == c.shown);
    }
    run();
    EXPECT_EQ(u8(kRow + 4), c.settles ? 1 : 0);
    EXPECT_EQ(u32(kItemCount), c.items);
    for (uint32_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(f32(spring(i) + 12), 0.375f) << "stiffness stays";
      EXPECT_EQ(f32(spring(i) + 16), 0.0625f) << "damping stays";
      if (c.settles) {
        EXPECT_EQ(f32(spring(i)), 0.0f);
        EXPECT_EQ(f32(spring(i) + 4), 0.0f);
        EXPECT_EQ(f32(spring(i) + 8), 0.0f);
      }
    }
    if (c.shown >= 0) {
      EXPECT_EQ(f32(spring(4) + 4), 0.5f) << "card 4 lies past the player's count of 2";
      EXPECT_NE(f32(spring(1) + 4), 0.5f) << "card 1 is stepped";
    }
  }
}

TEST_F(CardRowTest, LandingPopInDrawsItselfThenTheRowTakesTheCard) {
  put_u32(entry(0), 5);  // its last frame
  put_u8(entry(0) + 8, 1);
  for (uint32_t i = 1; i < 5; ++i) put_f32(spring(i) + 12, 1.0f);
  run();
  auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u) << "the pop-in's card 0 and the row's card 1";
  EXPECT_EQ(drawn[0].model, 0x1000u + 0x200 + 1) << "the pop-in runs on the row's snapshot";
  EXPECT_EQ(drawn[1].model, 0x1000u + 0x200 + 2);
  EXPECT_EQ(u32(kPieces + 12), 1u) << "landed in this frame";
  EXPECT_EQ(u8(kRow + 4), 0);
  EXPECT_EQ(f32(spring(0)), 1.0f) << "kicked";

  // Next frame: the kicked spring keeps the row moving, over five cards;
  // card 0 swells by its displacement before the step (1, not 0.875).
  put_u32(kItemCount, 0);
  run();
  drawn = items();
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(u32(kPieces + 12), 0u);
  EXPECT_EQ(drawn[0].model, 0x1000u + 0x200 + 1);
  expect_row(drawn[0], 0, {2.0f + 0.5f, 0, 0, 0});
  expect_row(drawn[0], 1, {0, 3.0f, 0, 0});
  expect_row(drawn[0], 2, {0, 0, 4.0f + 0.5f, 0});
  expect_row(drawn[0], 3, {2.0f, 0, 0, 1});  // the world point under (3, 1)
  // stiffness 0.5, damping 0.75: a = -0.5, v = -0.25, x = 1 - 0.125.
  EXPECT_EQ(f32(spring(0)), 0.875f);
  EXPECT_EQ(u8(kRow + 4), 0);
}

TEST_F(CardRowTest, CountedRowSkipsCardsShownOrOutAndStopsAtFive) {
  put_u8(entry(0) + 8, 1);        // card 0's pop-in runs: the row goes by the count
  put_u32(kPieces + 24 + 12, 4);  // card 1's snapshot handle: cleared, its pop-in is not shown
  put_u32(kPieces + 48 + 20, 1);  // card 2 out of the hand
  put_u32(kPlayer + 120, 9);      // a count past the five
  for (uint32_t i = 0; i < 10; ++i) put_f32(spring(i) + 4, 0.5f);  // through seat 2's
  put_f32(spring(3) + 16, 1.0f);
  run();
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].model, 0x1000u + 0x200 + 1) << "the pop-in's own card";
  EXPECT_EQ(drawn[1].model, 0x1000u + 0x200 + 2);
  EXPECT_EQ(drawn[2].model, 0x1000u + 0x200 + 4);
  EXPECT_EQ(drawn[3].model, 0x1000u + 0x200 + 5);
  EXPECT_EQ(u32(kPieces + 24 + 12), 0u);
  for (uint32_t i : {1u, 2u, 5u, 6u, 7u, 8u})
    EXPECT_EQ(f32(spring(i) + 4), 0.5f) << i << ": not stepped";
  EXPECT_NE(f32(spring(3) + 4), 0.5f);
}

}  // namespace
}  // namespace velra::test
