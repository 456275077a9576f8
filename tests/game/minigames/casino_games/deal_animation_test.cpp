// The deal of a card into a computer seat's or the player's row: the six
// frames and what starts and ends with them, the row spreading from the
// shorter row, the first card's wobble, the total without the new card, the
// player's fixed landing point, highlight and bob, and the blackjack effect.
#include <cmath>
#include <map>

#include "hand_rows_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecords = 0x832CFAB0;
constexpr uint32_t kRequests = 0x83983EC8;
constexpr uint32_t kShoe = 0x8228B2B0, kSeatVectors = 0x8228B2C0;
constexpr uint32_t kHighlighted = 0x832BDF2C;
constexpr uint32_t kPhase = 0x83983F08;
// The two spark pools and their list words.
constexpr uint32_t kSparkPoolA = 0x83A404A0, kSparkPoolB = 0x83A584B0;
constexpr uint32_t kUsedHead = 0x18000, kFreeHead = 0x18004, kFreeTail = 0x18008,
                   kUsedCount = 0x1800C;

constexpr float kRate = 0.125f, kDamping = 3.0f, kLift = 0.125f;
constexpr float kPhaseStep = 0.25f, kPeriod = 6.0f, kAmplitude = 8.0f;

uint32_t record(uint32_t slot) { return kRecords + 48 * slot; }

class DealAnimationTest : public HandRowsTest {
 protected:
  void SetUp() override {
    HandRowsTest::SetUp();
    put_f32(0x8228A5C0, kRate);
    put_f32(0x82064468, kDamping);
    put_f32(0x821CD6D4, kLift);
    put_f32(0x82064494, kPhaseStep);  // also the fade step; the fade count stays 0
    put_f32(0x821E0854, kPeriod);
    put_f32(0x821CE610, kAmplitude);
    put_f32(0x820B8E8C, 6.0f);  // the flight's rise
    put_vec(kShoe, {-20, 30, 4, 1});
    for (uint32_t p = 0; p < 5; ++p) put_vec(kSeatVectors + 16 * p, {7.0f + p, -1, 2, 1});
    // Beyond two cards a row closes up: card i of n > 2 lies at i x step / 2.
    put_u32(kSeatLayout + 64, 2);
    put_u32(kPlayerLayout + 64, 2);
    put_u32(kHighlighted, 7);
    put_u32(kStateCopy, 6);
    // The sine of the bob, then the spark burst's world.
    put_u32(0x83DC8680, 640);
    put_u32(0x83DC8684, 480);
    put_f32(0x821CFF04, 2.0f);  // display fraction to effect units
    put_f32(0x820021F0, 0.0f);  // no spread: a spark starts at the burst's centre
    place_camera();             // for this display size
  }

  // Each spark pool with one free node (its first) and nothing in use.
  void one_free_node_each() {
    for (const uint32_t pool : {kSparkPoolA, kSparkPoolB}) {
      put_u64(pool, 0);
      put_u32(pool + kFreeHead, pool);
      put_u32(pool + kFreeTail, pool);
      put_u32(pool + kUsedHead, 0);
      put_u32(pool + kUsedCount, 0);
    }
  }
  uint32_t sparks() const { return u32(kSparkPoolA + kUsedCount) + u32(kSparkPoolB + kUsedCount); }

  // A hand of the given ranks (tens and faces count 10, an ace 1).
  void cards_of(std::initializer_list<int32_t> ranks) {
    hand(kHand, 0, 0);
    int32_t total = 0, ace = 0;
    uint32_t i = 0;
    for (const int32_t r : ranks) {
      const int32_t points = r > 10 ? 10 : r;
      put_u32(kHand + 20 * i, static_cast<uint32_t>(r));
      put_u32(kHand + 20 * i + 4, static_cast<uint32_t>(points));
      total += points;
      ace |= r == 1 ? 1 : 0;
      ++i;
    }
    put_u32(kHand + 300, i);
    put_u32(kHand + 304, static_cast<uint32_t>(total));
    put_u32(kHand + 308, static_cast<uint32_t>(ace));
  }
  void seat_deal(uint32_t h, uint32_t p) {
    ctx.r3 = kHand, ctx.r4 = h, ctx.r5 = p, ctx.r6 = 0x83510000;
    sub_8243CB18(ctx, base);
  }
  void player_deal(uint32_t h) {
    ctx.r3 = kHand, ctx.r4 = h;
    sub_8243D378(ctx, base);
  }
  void new_frame() {
    put_u32(kItemCount, 0);
    set_up_drawn_2d_world(base);
    put_f32(0x820021F0, 0.0f);
  }
  void counter(uint32_t slot, int32_t c) { put_u32(record(slot), static_cast<uint32_t>(c)); }

  // Where the flight of the arc routine puts a card at progress t toward
  // the screen point `to`.
  Vec flight(float t, const Vec& to) {
    PPCContext saved = ctx;
    set_v(ctx, 1, vec(kShoe));
    set_v(ctx, 2, world_of(to));
    ctx.f1 = t;
    sub_8243F3C0(ctx, base);
    const Vec at = vec_of(ctx.v[1]);
    ctx = saved;
    return at;
  }
  // The last item's translation row, against the flight's point.
  void expect_flying(float t, const Vec& to, const char* what) {
    const Vec want = flight(t, to);
    const uint32_t item = kItems + 80 * (u32(kItemCount) - 1);
    for (uint32_t j = 0; j < 3; ++j)
      EXPECT_NEAR(f32(item + 48 + 4 * j), want[j], 1e-4) << what << " lane " << j;
    EXPECT_EQ(f32(item + 60), 1.0f) << what;
  }
  void expect_scale(const Placed& p, const Vec& want, const char* what) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p.scale[j], want[j], 1e-4) << what << " lane " << j;
  }
  static Vec seat_place(uint32_t slot, float x) {
    Vec v = seat_base(slot);
    v[0] += x;
    return v;
  }
};

TEST_F(DealAnimationTest, ASeatDealTakesSixFramesAndStartsTheSpringOfTheLongerRow) {
  const struct {
    std::initializer_list<int32_t> ranks;
    uint32_t started, untouched;  // spring A at +0, B at +20
  } cases[] = {{{9}, 0, 20}, {{9, 5}, 20, 0}};
  const uint32_t slot = 3 * 4 + 1, springs = 0x839F1FF8 + 40 * slot;
  for (const auto& c : cases) {
    cards_of(c.ranks);
    const auto n = static_cast<uint32_t>(c.ranks.size());
    guest::fill_guest(base, record(slot), 0xEE, 48);
    counter(slot, 0);
    put_spring(springs, {5, 6, 7, 8, 9});
    put_spring(springs + 20, {5, 6, 7, 8, 9});
    put_u64(kRequests, 0);
    const Vec place = seat_place(slot, 16.0f * static_cast<float>(n - 1));
    const float progress[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 1};
    for (int f = 0; f < 6; ++f) {
      new_frame();
      seat_deal(1, 4);
      EXPECT_EQ(u8(record(slot) + 4), f == 5 ? 1 : 0) << n << " frame " << f;
      ASSERT_EQ(placed().size(), n) << n << " frame " << f;
      expect_flying(progress[f], place, "flying card");
      expect_scale(placed().back(), {0.5f, 0.75f, 1.25f, 1}, "flying card");
      if (f == 0) {
        // The first frame clears the record, keeps the seat's vector and
        // puts the coming spring at rest, stiffness and damping kept.
        EXPECT_EQ(u8(record(slot) + 5), 0);
        EXPECT_EQ(u32(record(slot) + 8), 0xFFFFFFFFu);
        EXPECT_EQ(vec(record(slot) + 16), vec(kSeatVectors + 16 * 4));
        EXPECT_EQ(u8(record(slot) + 32), 0);
        EXPECT_EQ(u32(record(slot) + 36), 0u);
        const Spring s = spring_at(springs + c.started);
        EXPECT_EQ(s.x + s.v + s.a, 0.0f);
        EXPECT_EQ(s.stiffness, 8.0f);
        EXPECT_EQ(s.damping, 9.0f);
      }
    }
    EXPECT_EQ(u32(record(slot)), 6u);
    EXPECT_EQ(u32(kRequests), 1u) << "one start request";
    EXPECT_EQ(u32(kRequests + 4), 4u);
    const Spring s = spring_at(springs + c.started);
    EXPECT_EQ(s.x, 1.0f);
    EXPECT_EQ(s.v, 0.0f);
    EXPECT_EQ(s.a, 0.0f);
    EXPECT_EQ(s.stiffness, 0.5f);
    EXPECT_EQ(s.damping, kDamping);
    EXPECT_EQ(spring_at(springs + c.untouched).stiffness, 8.0f) << "the other spring not started";
  }
}

TEST_F(DealAnimationTest, TheRowSpreadsFromTheShorterRowByTheProgress) {
  const uint32_t slot = 3 * 1 + 0;
  const struct {
    int32_t counter;
    float second;  // card 1: at 16 in two cards, at 8 in three
  } cases[] = {{0, 16}, {4, 12}, {5, 8}};
  for (const auto& c : cases) {
    new_frame();
    cards_of({2, 3, 4});
    counter(slot, c.counter);
    seat_deal(0, 1);
    const auto p = placed();
    ASSERT_EQ(p.size(), 3u) << c.counter;
    // The 640 x 480 display leaves the mapped point a rounding away from it.
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(p[0].screen[j], seat_base(slot)[j], 1e-3) << c.counter;
      EXPECT_NEAR(p[1].screen[j], seat_place(slot, c.second)[j], 1e-3) << c.counter;
    }
    expect_scale(p[1], {0.5f, 0.75f, 1.25f, 1}, "row card");
  }
}

TEST_F(DealAnimationTest, WhileTheSecondCardComesTheFirstWobblesOnSpringA) {
  const uint32_t slot = 3 * 3 + 2, spring_a = 0x839F1FF8 + 40 * slot;
  const struct {
    std::initializer_list<int32_t> ranks;
    bool wobbles;
  } cases[] = {{{9, 5}, true}, {{9, 5, 2}, false}};
  for (const auto& c : cases) {
    new_frame();
    cards_of(c.ranks);
    counter(slot, 2);
    put_spring(spring_a, {0.5f, 0.25f, 0, 2, 1});
    seat_deal(2, 3);
    const Placed first = placed()[0];
    if (c.wobbles) {
      // a = -(1 x 0.25 + 2 x 0.5); v = 0.25 + a / 2; x = 0.5 + v / 2; the
      // scale gains 0.5 x 0.5 on x and z.
      const Spring s = spring_at(spring_a);
      EXPECT_EQ(s.a, -1.25f);
      EXPECT_EQ(s.v, -0.375f);
      EXPECT_EQ(s.x, 0.3125f);
      expect_scale(first, {0.75f, 0.75f, 1.5f, 1}, "first card");
    } else {
      EXPECT_EQ(spring_at(spring_a).x, 0.5f);
      expect_scale(first, {0.5f, 0.75f, 1.25f, 1}, "first card");
    }
  }
}

TEST_F(DealAnimationTest, TheTotalLeavesOutTheNewCardAndFlagsATwoCardTwentyOne) {
  const uint32_t slot = 3 * 0 + 1;
  const struct {
    std::initializer_list<int32_t> ranks;
    const char16_t* text;  // nullptr: no total
  } cases[] = {
      {{1}, nullptr},       // nothing before the first card
      {{1, 13}, u"BJ!"},    // ace and king: blackjack
      {{9, 5, 4}, u"14"},   // without the 4
      {{1, 5, 5}, u"16"},   // a soft 21 in three cards: ace and 5 shown, no flag
      {{10, 5, 6}, u"15"},  // a hard 21 in three cards
  };
  for (const auto& c : cases) {
    new_frame();
    cards_of(c.ranks);
    counter(slot, 3);
    seat_deal(1, 0);
    const auto t = totals();
    if (c.text == nullptr) {
      EXPECT_TRUE(t.empty());
      continue;
    }
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, c.text);
    // Beside the new card's place.
    const auto n = static_cast<float>(c.ranks.size());
    const float step = n > 2 ? 8.0f : 16.0f;
    EXPECT_NEAR(t[0].x, seat_base(slot)[0] + step * (n - 1) + 5, 1e-4);
    EXPECT_NEAR(t[0].y, seat_base(slot)[1] - 3, 1e-4);
    EXPECT_EQ(t[0].size, 0.75f);
  }
}

TEST_F(DealAnimationTest, AFullItemListTakesNothingAndTheDealGoesOn) {
  cards_of({9, 5});
  put_u32(kItemCount, 256);
  counter(3 * 4, 5);
  seat_deal(0, 4);
  EXPECT_EQ(u32(kItemCount), 256u);
  EXPECT_EQ(u8(record(3 * 4) + 4), 1);
}

TEST_F(DealAnimationTest, ArgumentsOutsideTheRecordTablesDrawNothing) {
  cards_of({9, 5});
  const std::vector<uint8_t> before = bytes(kRecords, 48 * 16);
  seat_deal(3, 0);  // hand 3
  seat_deal(0, 5);  // the dealer's position
  player_deal(3);
  EXPECT_EQ(u32(kItemCount), 0u);
  EXPECT_TRUE(totals().empty());
  EXPECT_EQ(bytes(kRecords, 48 * 16), before);
  EXPECT_EQ(u32(kRequests), 0u);

  // A hand without cards, or with more than its 15 slots, has no new card
  // to read: the deal counts its frames and draws no card.
  for (const uint32_t n : {0u, 16u}) {
    put_u32(kHand + 300, n);
    counter(3, 0);
    seat_deal(0, 1);
    EXPECT_EQ(u32(kItemCount), 0u) << n;
    EXPECT_EQ(u32(record(3)), 1u) << n;
  }
}

TEST_F(DealAnimationTest, ThePlayersLandingPointIsFixedAtTheFirstFrame) {
  const struct {
    std::initializer_list<int32_t> ranks;
    Vec landing;  // the place of the new card, lifted off the depth from two cards on
  } cases[] = {
      {{9}, {300, 400, 0.5f, 1}},
      {{9, 5}, {324, 400, 0.5f - kLift, 1}},
      {{9, 5, 2}, {324, 400, 0.5f - kLift, 1}},  // the closed-up row: 2 x 24 / 2
  };
  const uint32_t slot = 6 + 1;
  for (const auto& c : cases) {
    new_frame();
    cards_of(c.ranks);
    counter(slot, 0);
    player_deal(1);
    EXPECT_EQ(vec(record(slot) + 16), c.landing);
    EXPECT_EQ(u32(kRequests + 4), 2u);
    // A changed row spacing spreads the row but not the flight's end.
    put_vec(kPlayerLayout, {40, 0, 0, 0});
    new_frame();
    player_deal(1);
    expect_flying(kRate, c.landing, "flying card");
    put_vec(kPlayerLayout, {kPlayerStep, 0, 0, 0});
  }
}

TEST_F(DealAnimationTest, APlayersBlackjackEndsWithTheEffectAtTheRowBase) {
  const struct {
    std::initializer_list<int32_t> ranks;
    bool effect;
  } cases[] = {{{1, 12}, true}, {{13, 1}, true}, {{5, 6, 10}, false}, {{9, 5}, false}};
  for (const auto& c : cases) {
    one_free_node_each();
    put_u64(kRequests + 56, 0);
    cards_of(c.ranks);
    counter(6 + 2, 0);
    for (int f = 0; f < 6; ++f) {
      new_frame();
      player_deal(2);
      // The burst of the last frame fills at most the two free nodes.
      if (f == 5 && c.effect) {
        EXPECT_GE(sparks(), 1u) << "frame " << f;
      } else {
        EXPECT_EQ(sparks(), 0u) << "frame " << f;
      }
    }
    EXPECT_EQ(u32(kRequests + 56), c.effect ? 1u : 0u);
    if (!c.effect) continue;
    EXPECT_EQ(u32(kRequests + 60), 2u);
    // The spark's start: the base (500, 400) in effect space, 2 x / 640 - 1
    // and 1 - 2 y / 480.
    for (const uint32_t pool : {kSparkPoolA, kSparkPoolB}) {
      if (u32(pool + kUsedCount) == 0) continue;
      EXPECT_NEAR(f32(pool + 16), 2 * 500.0f / 640 - 1, 1e-6);
      EXPECT_NEAR(f32(pool + 20), 1 - 2 * 400.0f / 480, 1e-6);
    }
  }
}

TEST_F(DealAnimationTest, TheHighlightedPlayersHandIsDrawnLargeAndMovesTheBob) {
  const struct {
    const char* what;
    uint32_t highlighted_hand;
    int32_t state, position;
    float phase, phase_after;
    bool large;
  } cases[] = {
      {"deal", 0, 3, 4, 0.5f, 0.75f, true},
      {"insurance", 0, 4, 4, 0.5f, 0.75f, true},
      {"turns up to the player", 0, 5, 2, 0.5f, 0.75f, true},
      {"wraps", 0, 3, 0, 5.875f, 0.125f, true},
      {"turns past the player", 0, 5, 3, 0.5f, 0.5f, false},
      {"another hand", 1, 3, 0, 0.5f, 0.5f, false},
      {"dealer's turn", 0, 6, 0, 0.5f, 0.5f, false},
  };
  for (const auto& c : cases) {
    new_frame();
    cards_of({9, 5, 2});
    counter(6, 2);
    put_u32(kHighlighted, c.highlighted_hand);
    put_u32(kStateCopy, static_cast<uint32_t>(c.state));
    put_u32(kPosition, static_cast<uint32_t>(c.position));
    put_f32(kPhase, c.phase);
    player_deal(0);
    EXPECT_EQ(f32(kPhase), c.phase_after) << c.what;
    const Vec scale = c.large ? Vec{2, 2.5f, 4, 1} : Vec{1, 1.5f, 2, 1};
    const auto p = placed();
    ASSERT_EQ(p.size(), 3u) << c.what;
    for (const Placed& card : p) expect_scale(card, scale, c.what);
    // The bob of the phase before this frame, highlighted or not.
    const auto t = totals();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, u"14") << c.what;
    EXPECT_NEAR(t[0].x, player_base(0)[0] - 30, 1e-4) << c.what;
    const float bob = static_cast<float>(std::sin(double{c.phase}) * kAmplitude + 400);
    EXPECT_NEAR(t[0].y, 50 + bob, 1e-3) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
