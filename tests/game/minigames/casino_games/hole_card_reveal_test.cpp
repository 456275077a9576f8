// The turn of the dealer's hole card: the first frame's record words and
// sound request, the turn angle and swell by progress, the done byte from
// counter 13, and a hand without cards.
#include "dealer_cards_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x832BE074;

class HoleCardRevealTest : public DealerCardsTest {
 protected:
  void draw() {
    ctx.r3 = kHand;
    sub_8243B538(ctx, base);
  }
  std::array<double, 3> swelled(double angle) const {
    const double s = std::sin(-angle);
    return {kRestScale[0] + s * (kTurnScale[0] - kRestScale[0]),
            kRestScale[1] + s * (kTurnScale[1] - kRestScale[1]),
            kRestScale[2] + s * (kTurnScale[2] - kRestScale[2])};
  }
};

TEST_F(HoleCardRevealTest, FirstFrameRequestsTheTurnSoundAndDrawsTheTwoCardsAtRest) {
  deal(3);  // only slots 0 and 1 are drawn
  put_u32(kLayoutSelect, 0);
  put_u8(kRecord + 4, 1);
  put_u8(kRecord + 5, 9);
  put_u32(kRecord + 8, 0x55);
  put_u32(0x83983ED8, 4);
  put_u32(kFadeCount, 2);
  draw();

  EXPECT_EQ(u32(kRecord), 1u);
  EXPECT_EQ(u8(kRecord + 4), 0);
  EXPECT_EQ(u8(kRecord + 5), 0);
  EXPECT_EQ(u32(kRecord + 8), 0u);
  EXPECT_EQ(u32(0x83983ED8), 5u);
  EXPECT_EQ(u32(0x83983EDC), 5u);
  // 2 + 3: the last card's 4 points are left out, not the hole card's 3.
  expect_label(5, false, kBaseClear);

  ASSERT_EQ(items(), 2u);
  EXPECT_EQ(placed_at(0), at_world(world_of(kBaseClear)));
  EXPECT_EQ(placed_at(1), at_world(world_of(plus(kBaseClear, kFirstClear))));
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(u32(item(k) + 64), card_model(k));
    EXPECT_EQ(f32(item(k) + 72), 0.75f);  // 1 - 2 x 0.125
  }
  expect_rest_pose(0, false);
  const double angle = 0;
  expect_pose(1, swelled(0), true, &angle);
}

TEST_F(HoleCardRevealTest, TurnFollowsTheProgressAndIsDoneFromCounterThirteen) {
  const struct {
    int32_t counter;
    double angle;  // 1.5 x progress x 2, the progress limited to 1
    uint8_t done;
  } cases[] = {
      {2, 1.5, 0},   // progress 0.5
      {5, 3.0, 0},   // 1.25 limited to 1
      {12, 3.0, 0},  // the counter becomes 13: not yet past it
      {13, 3.0, 1},
  };
  for (const auto& c : cases) {
    clear_frame_output();
    deal(2);
    put_u32(kRecord, static_cast<uint32_t>(c.counter));
    put_u8(kRecord + 4, 0);
    draw();
    EXPECT_EQ(u32(kRecord), static_cast<uint32_t>(c.counter + 1));
    EXPECT_EQ(u8(kRecord + 4), c.done) << c.counter;
    EXPECT_EQ(u32(0x83983ED8), 0u);
    ASSERT_EQ(items(), 2u);
    expect_rest_pose(0, false);
    expect_pose(1, swelled(c.angle), true, &c.angle);
  }
}

TEST_F(HoleCardRevealTest, AHandWithoutCardsDrawsNothingButTheTurnRuns) {
  deal(0);
  for (int frame = 0; frame < 14; ++frame) {
    clear_frame_output();
    draw();
    EXPECT_EQ(items(), 0u);
    expect_no_label();
  }
  EXPECT_EQ(u32(0x83983ED8), 1u);
  EXPECT_EQ(u8(kRecord + 4), 1);
}

}  // namespace
}  // namespace velra::test
