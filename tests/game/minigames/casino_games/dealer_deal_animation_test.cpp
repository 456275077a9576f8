// The deal animation of a dealer card: the phase sequence by hand size, the
// first frame, where the new card is in the slide, the turn and the settle,
// the older cards moving apart for the third card, and the record words that
// stop the drawing.
#include "dealer_cards_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x832CFD80;

class DealerDealAnimationTest : public DealerCardsTest {
 protected:
  void draw() {
    ctx.r3 = kHand;
    sub_82439000(ctx, base);
  }
  int32_t counter() const { return static_cast<int32_t>(u32(kRecord)); }
  uint32_t phase() const { return u32(kRecord + 36); }
  uint8_t done() const { return u8(kRecord + 4); }
  void set_record(int32_t counter, uint32_t phase, uint8_t room_made) {
    put_u32(kRecord, static_cast<uint32_t>(counter));
    put_u32(kRecord + 36, phase);
    put_u8(kRecord + 32, room_made);
  }
  uint32_t requests(uint32_t entry) const { return u32(kSoundRequests + 8 * entry); }

  // Card i of an n-card hand on the layout with the bit set.
  static Vec place(uint32_t i, uint32_t n) {
    Vec p = kBaseSet;
    if (i >= 1) p = plus(p, plus(times(n > 2 ? kWide : 1.0f, kFirstSet), kEachSet));
    for (uint32_t k = 1; k < i; ++k)
      p = plus(p, plus(times(static_cast<float>(k + 1), kEachSet), kLaterSet));
    return p;
  }
  void expect_older_cards(uint32_t n) {
    for (uint32_t k = 0; k + 1 < n; ++k) {
      EXPECT_EQ(placed_at(k), at_world(world_of(place(k, n)))) << "older card " << k;
      EXPECT_EQ(u32(item(k) + 64), card_model(k));
      expect_rest_pose(k, false);
    }
  }
};

TEST_F(DealerDealAnimationTest, PhasesRunByHandSize) {
  const struct {
    uint32_t cards;
    int frames;       // until the done byte is set
    int room_frames;  // frames that draw only the two older cards
    uint32_t starts, turns, settles;
    int32_t label;  // in every frame: the value without the new card, the ace as 11
  } cases[] = {
      {1, 16, 0, 1, 0, 0, 10},                  // slide only, face up
      {2, 16, 0, 1, 0, 0, 12},                  // slide only, the hole card stays down
      {3, 11 + 15 + 13 + 10, 11, 2, 1, 1, 15},  // room, slide, turn, settle
      {4, 16 + 13 + 10, 0, 1, 1, 1, 19},        // slide, turn, settle
      {0, 16, 0, 1, 0, 0, 0},                   // no cards: nothing drawn, the record still ends
  };
  for (const auto& c : cases) {
    for (uint32_t e = 0; e < 8; ++e) put_u64(kSoundRequests + 8 * e, 0);
    guest::fill_guest(base, kRecord, 0, 48);
    deal(c.cards);
    put_u32(kHand + 308, 1);  // an ace among the earlier cards
    int frames = 0, room_frames = 0;
    while (done() == 0 && frames < 100) {
      clear_frame_output();
      draw();
      ++frames;
      if (c.cards == 0) {
        EXPECT_EQ(items(), 0u);
        expect_no_label();
      } else if (items() == 2 && c.cards == 3) {
        EXPECT_EQ(frames, room_frames + 1) << "making room comes first";
        ++room_frames;
      } else {
        EXPECT_EQ(items(), c.cards) << c.cards << " frame " << frames;
      }
      if (c.cards != 0) expect_label(c.label, false, kBaseSet);
    }
    EXPECT_EQ(frames, c.frames) << c.cards;
    EXPECT_EQ(room_frames, c.room_frames) << c.cards;
    EXPECT_EQ(requests(0), c.starts) << c.cards;
    EXPECT_EQ(requests(2), c.turns) << c.cards;
    EXPECT_EQ(requests(3), c.settles) << c.cards;
    EXPECT_EQ(u32(kSoundRequests + 4), 5u);
  }
}

TEST_F(DealerDealAnimationTest, FirstFrameOfAFourthCardStartsTheSlideFaceDown) {
  deal(4);
  put_u8(kRecord + 4, 1);
  put_u8(kRecord + 5, 7);
  put_u32(kRecord + 8, 0x1234);
  set_record(0, 9, 1);
  put_u32(kSoundRequests, 2);
  draw();

  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(phase(), 2u);
  EXPECT_EQ(done(), 0);
  EXPECT_EQ(u8(kRecord + 5), 0);
  EXPECT_EQ(u32(kRecord + 8), 0xFFFFFFFFu);
  EXPECT_EQ(u8(kRecord + 32), 0);
  EXPECT_EQ(requests(0), 3u);
  EXPECT_EQ(u32(kSoundRequests + 4), 5u);
  EXPECT_EQ(requests(2) + requests(3), 0u);
  expect_label(9, false, kBaseSet);  // 14 without the new card's 5

  ASSERT_EQ(items(), 4u);
  expect_older_cards(4);
  EXPECT_EQ(placed_at(3), at_world(world_of(kSlideStart)));
  EXPECT_EQ(u32(item(3) + 64), card_model(3));
  expect_rest_pose(3, true);
}

TEST_F(DealerDealAnimationTest, SlideGoesToTheWaitingPointFromThreeCardsElseToThePlace) {
  const struct {
    uint32_t cards;
    bool to_waiting_point, face_down;
  } cases[] = {{4, true, true}, {2, false, true}, {1, false, false}};
  for (const auto& c : cases) {
    clear_frame_output();
    deal(c.cards);
    set_record(4, 2, 1);  // t = 4 x 0.125
    draw();
    const Vec p = place(c.cards - 1, c.cards);
    const Vec from = world_of(kSlideStart),
              to = world_of(c.to_waiting_point ? plus(p, kWaitSet) : p);
    Vec want;
    for (int j = 0; j < 4; ++j) want[j] = from[j] + 0.5f * (to[j] - from[j]);
    ASSERT_EQ(items(), c.cards);
    expect_older_cards(c.cards);
    EXPECT_EQ(placed_at(c.cards - 1), at_world(want)) << c.cards;
    expect_rest_pose(c.cards - 1, c.face_down);
    EXPECT_EQ(counter(), 5);
  }
}

TEST_F(DealerDealAnimationTest, TurnSwellsAndTurnsTheCardAtItsWaitingPoint) {
  const struct {
    int32_t counter;
    double angle;  // 1.5 x t x 2
    uint32_t phase_after;
    int32_t counter_after;
  } cases[] = {
      {2, 1.5, 1, 3},   // t = 0.5
      {13, 3.0, 0, 1},  // the last frame: t = 1, then the settle
  };
  for (const auto& c : cases) {
    clear_frame_output();
    put_u32(kSoundRequests + 24, 0);
    deal(4);
    set_record(c.counter, 1, 0);
    draw();
    const double s = std::sin(-c.angle);
    std::array<double, 3> scale;
    for (int j = 0; j < 3; ++j) scale[j] = kRestScale[j] + s * (kTurnScale[j] - kRestScale[j]);
    ASSERT_EQ(items(), 4u);
    expect_older_cards(4);
    EXPECT_EQ(placed_at(3), at_world(world_of(plus(place(3, 4), kWaitSet))));
    expect_pose(3, scale, true, &c.angle);
    EXPECT_EQ(phase(), c.phase_after);
    EXPECT_EQ(counter(), c.counter_after);
    EXPECT_EQ(requests(3), c.phase_after == 0 ? 1u : 0u);
  }
}

TEST_F(DealerDealAnimationTest, SettleEasesTheCardIntoItsPlace) {
  const struct {
    int32_t counter;
    float e;  // 3t^2 - 2t^3
    uint8_t done;
  } cases[] = {
      {2, 0.15625f, 0},  // t = 0.25
      {10, 1.0f, 1},     // the last frame: t = 1, at the place
  };
  for (const auto& c : cases) {
    clear_frame_output();
    deal(4);
    set_record(c.counter, 0, 0);
    put_u8(kRecord + 4, 0);
    draw();
    const Vec p = place(3, 4), waiting = plus(p, kWaitSet);
    Vec want;
    for (int j = 0; j < 4; ++j) want[j] = c.e * p[j] + (1 - c.e) * waiting[j];
    ASSERT_EQ(items(), 4u);
    expect_older_cards(4);
    EXPECT_EQ(placed_at(3), at_world(world_of(want))) << c.counter;
    expect_rest_pose(3, false);
    EXPECT_EQ(done(), c.done);
  }
}

TEST_F(DealerDealAnimationTest, ThirdCardFirstMovesTheSecondToItsThreeCardPlace) {
  const struct {
    int32_t counter;
    float factor;  // of the first step: e x 0.75 + (1 - e)
    uint32_t phase_after;
    uint32_t starts;
  } cases[] = {
      {0, 1.0f, 0, 1},    // first frame: the two-card place
      {4, 0.875f, 0, 0},  // t = 0.5, e = 0.5
      {10, kWide, 2, 1},  // the last frame: exactly the three-card place
  };
  for (const auto& c : cases) {
    clear_frame_output();
    put_u32(kSoundRequests, 0);
    deal(3);
    set_record(c.counter, 0, 0);
    draw();
    ASSERT_EQ(items(), 2u) << c.counter;
    EXPECT_EQ(placed_at(0), at_world(world_of(kBaseSet)));
    const Vec second = plus(kBaseSet, plus(times(c.factor, kFirstSet), kEachSet));
    EXPECT_EQ(placed_at(1), at_world(world_of(second))) << c.counter;
    for (uint32_t k = 0; k < 2; ++k) {
      EXPECT_EQ(u32(item(k) + 64), card_model(k));
      expect_rest_pose(k, false);
    }
    EXPECT_EQ(phase(), c.phase_after);
    EXPECT_EQ(requests(0), c.starts);
    EXPECT_EQ(u8(kRecord + 32), c.phase_after == 2 ? 1 : 0);
  }
}

TEST_F(DealerDealAnimationTest, APhaseWordOfThreeOrMoreDrawsOnlyTheLabel) {
  for (const uint32_t word : {3u, 0xFFFFFFFFu}) {
    clear_frame_output();
    deal(4);
    set_record(5, word, 0);
    draw();
    EXPECT_EQ(items(), 0u);
    expect_label(9, false, kBaseSet);
    EXPECT_EQ(counter(), 5);
    EXPECT_EQ(requests(0) + requests(2) + requests(3), 0u);
  }
}

}  // namespace
}  // namespace velra::test
