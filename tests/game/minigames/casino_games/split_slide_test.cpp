// Split slide: the moving card's place and scale by frame counter, the end
// and done byte, the split's sound request, the springs put at rest, and the
// third hand moving along when hand 0 splits into three hands.
#include "hand_rows_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlides = 0x832BDF30;  // + 16 x position
constexpr uint32_t kRate = 0x8228A5C0;
constexpr uint32_t kSoundCount = 0x83983EE0, kSoundPosition = 0x83983EE4;
constexpr uint32_t kSeat = 0x83510000;

class SplitSlideTest : public HandRowsTest {
 protected:
  void SetUp() override {
    HandRowsTest::SetUp();
    put_f32(kRate, 0.125f);  // five steps reach 0.625: the end pose is not a sixth step
    put_u32(kSoundCount, 4);
    put_u32(kSoundPosition, 9);
  }
  uint32_t new_hand(uint32_t h) const { return kSeat + 332 * h; }
  void seat_with(int32_t hands, int32_t third_cards = 2) {
    for (uint32_t h = 0; h < 3; ++h) hand(new_hand(h), h == 2 ? third_cards : 1, 9);
    put_u32(kSeat + 996, static_cast<uint32_t>(hands));
  }
  void player_slide(uint32_t h) {
    ctx.r3 = new_hand(h), ctx.r4 = h, ctx.r5 = h - 1, ctx.r6 = kSeat;
    sub_8243DCF8(ctx, base);
  }
  void seat_slide(uint32_t h, uint32_t p) {
    ctx.r3 = new_hand(h), ctx.r4 = h, ctx.r5 = h - 1, ctx.r6 = p, ctx.r7 = kSeat;
    sub_8243DF08(ctx, base);
  }
  static Vec lerp(const Vec& a, const Vec& b, float q) {
    return {a[0] + q * (b[0] - a[0]), a[1] + q * (b[1] - a[1]), a[2] + q * (b[2] - a[2]), 1};
  }
  void expect_scale(const Placed& p, const Vec& want, int32_t counter) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p.scale[j], want[j], 1e-5) << counter << " " << j;
  }
};

// Counter t: t steps of the rate up to 4, the end pose (progress one) from 5.
const struct {
  int32_t counter;
  float q;
  uint8_t done;
} kProgress[] = {{0, 0, 0}, {1, 0.125f, 0}, {4, 0.5f, 0}, {5, 1, 1}, {9, 1, 1}};

TEST_F(SplitSlideTest, PlayerCardSlidesFromSecondOfTheOldHandToTheNewHandAndShrinks) {
  const Vec from{player_base(0)[0] + kPlayerStep, player_base(0)[1], player_base(0)[2], 1};
  const Vec to = player_base(1);
  for (const auto& c : kProgress) {
    put_u32(kItemCount, 0);
    seat_with(2);
    put_u32(kSlides + 32, static_cast<uint32_t>(c.counter));
    put_u8(kSlides + 36, 0);
    player_slide(1);
    EXPECT_EQ(u32(kSlides + 32), static_cast<uint32_t>(c.counter + 1));
    EXPECT_EQ(u8(kSlides + 36), c.done) << c.counter;
    const auto cards = placed();
    ASSERT_EQ(cards.size(), 1u) << c.counter;  // two hands: no third row
    EXPECT_EQ(cards[0].screen, lerp(from, to, c.q)) << c.counter;
    expect_scale(cards[0], lerp(vec(kHighlight), vec(kNormal), c.q), c.counter);
  }
}

TEST_F(SplitSlideTest, SeatCardSlidesOnItsPositionsSlotsAtTheSeatScale) {
  const Vec from{seat_base(9)[0] + kSeatStep, seat_base(9)[1], seat_base(9)[2], 1};
  const Vec to = seat_base(10);
  for (const auto& c : kProgress) {
    put_u32(kItemCount, 0);
    seat_with(2);
    put_u32(kSlides + 48, static_cast<uint32_t>(c.counter));
    put_u8(kSlides + 52, 0);
    seat_slide(1, 3);
    EXPECT_EQ(u32(kSlides + 48), static_cast<uint32_t>(c.counter + 1));
    EXPECT_EQ(u8(kSlides + 52), c.done) << c.counter;
    const auto cards = placed();
    ASSERT_EQ(cards.size(), 1u) << c.counter;
    EXPECT_EQ(cards[0].screen, lerp(from, to, c.q)) << c.counter;
    expect_scale(cards[0], vec(kSeatScale), c.counter);
  }
}

TEST_F(SplitSlideTest, FirstFrameRequestsTheSplitSoundOnceAndRestsThePlayersSprings) {
  const Spring moving{2, 1, 7, 4, 2};
  const struct {
    bool player;
    uint32_t h, position;
  } cases[] = {{true, 2, 2}, {false, 1, 3}};
  for (const auto& c : cases) {
    for (uint32_t slot = 0; slot < 15; ++slot)
      for (const bool one : {true, false}) put_spring(spring(slot, one), moving);
    seat_with(3);
    put_u32(kSoundCount, 4);
    put_u32(kSlides + 16 * c.position, 0);
    for (int frame = 0; frame < 2; ++frame)
      c.player ? player_slide(c.h) : seat_slide(c.h, c.position);
    EXPECT_EQ(u32(kSoundCount), 5u) << c.player;
    EXPECT_EQ(u32(kSoundPosition), c.position) << c.player;
    for (uint32_t slot = 0; slot < 15; ++slot) {
      // The player's new hand and the hand it came from: x, v, a at rest.
      const bool rested = c.player && (slot == 6 + c.h || slot == 5 + c.h);
      for (const bool one : {true, false}) {
        const Spring s = spring_at(spring(slot, one));
        EXPECT_EQ(s.x, rested ? 0.0f : moving.x) << c.player << " slot " << slot;
        EXPECT_EQ(s.v, rested ? 0.0f : moving.v) << c.player << " slot " << slot;
        EXPECT_EQ(s.a, rested ? 0.0f : moving.a) << c.player << " slot " << slot;
        EXPECT_EQ(s.damping, moving.damping) << c.player << " slot " << slot;
      }
    }
  }
}

TEST_F(SplitSlideTest, ThirdHandMovesAlongOnlyWhenHandZeroSplitsIntoThree) {
  // Counter 4: progress 0.5 between the places of hands 1 and 2.
  const struct {
    bool player;
    uint32_t h;
    int32_t hands;
    size_t cards;
  } cases[] = {
      {true, 1, 3, 3}, {false, 1, 3, 3},  // the moving card and the third hand's two
      {true, 2, 3, 1}, {false, 2, 3, 1},  // hand 1 split: only the moving card
      {true, 1, 2, 1}, {false, 1, 2, 1},
  };
  for (const auto& c : cases) {
    put_u32(kItemCount, 0);
    seat_with(c.hands);
    const uint32_t position = c.player ? 2 : 4;
    put_u32(kSlides + 16 * position, 4);
    c.player ? player_slide(c.h) : seat_slide(c.h, position);
    const auto cards = placed();
    ASSERT_EQ(cards.size(), c.cards) << c.player << " " << c.h << " " << c.hands;
    if (c.cards == 1) continue;
    const Vec b1 = c.player ? player_base(1) : seat_base(13);
    const Vec b2 = c.player ? player_base(2) : seat_base(14);
    const Vec row = lerp(b1, b2, 0.5f);
    const float step = c.player ? kPlayerStep : kSeatStep;
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(cards[1 + i].screen, (Vec{row[0] + step * i, row[1], row[2], 1})) << c.player;
      expect_scale(cards[1 + i], vec(c.player ? kNormal : kSeatScale), 4);
    }
  }
}

}  // namespace
}  // namespace velra::test
