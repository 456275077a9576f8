// Hand scatter: the shown hand of the first 29 frames (total, row spring,
// scale), the one sound at frame 30 and the end after frame 60, the flight
// of the copied cards (position, fall, spin and the placement matrix), the
// player's highlight hand-over, and hands with no or too many cards.
#include <cmath>
#include <functional>

#include "hand_rows_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kScatters = 0x832CFE10;  // 1,248 bytes per hand slot
constexpr uint32_t kSoundCount = 0x83983EE8, kSoundPosition = 0x83983EEC;
constexpr uint32_t kHighlighted = 0x832BDF2C;
constexpr uint32_t kRange = 0x8228B690, kFall = 0x8228B6A0;
constexpr uint32_t kSpinA = 0x8228B6C0, kSpinB = 0x8228B6D0, kSign = 0x8228B9B0;
constexpr uint32_t kTilt = 0x8228B9A4, kAngleUnit = 0x823EB8F8;
constexpr uint32_t kPhase = 0x83983F08, kAmplitude = 0x821CE610;
constexpr uint32_t kModels = 0x8228ADD8;  // [set][suit][rank] words
constexpr uint32_t kSeat = 0x83510000;

constexpr float kLaunch = 6;                  // every card leaves at (0, 6, 0, 6)
constexpr Vec kSpin = {1.2f, 2.0f, 2.8f, 0};  // per frame; the angle unit is 0.5
constexpr Vec kFallBy = {1.5f, -2, 0.25f, 0};

constexpr uint32_t record(uint32_t slot) { return kScatters + 1248 * slot; }
constexpr uint32_t card_at(uint32_t slot, uint32_t i) { return record(slot) + 32 + 80 * i; }
constexpr uint32_t model_word(uint32_t suit, uint32_t rank) { return 0xA000 + 16 * suit + rank; }

// Which routine, its arguments and its slot.
struct Kind {
  bool player;
  uint32_t h, p;
  uint32_t slot() const { return 3 * p + h; }
};
constexpr Kind kPlayer{true, 1, 2}, kSeatKind{false, 2, 4};

class HandScatterTest : public HandRowsTest {
 protected:
  void SetUp() override {
    HandRowsTest::SetUp();
    // Launch and spin ranges of one value each: the draws do not matter.
    put_f32(kRange + 32, kLaunch), put_f32(kRange + 36, kLaunch);
    put_f32(kRange + 40, 0), put_f32(kRange + 44, 0);
    put_f32(kSign, 1.0f);
    put_vec(kSpinA, kSpin), put_vec(kSpinB, kSpin);
    put_vec(kFall, kFallBy);
    put_f32(kAngleUnit, 0.5f);
    put_f32(kPhase, 0.5f);
    put_f32(kAmplitude, 8.0f);
    put_u32(kSoundCount, 5);
    put_u32(kSoundPosition, 9);
    put_u32(kStateCopy, 6);
    for (uint32_t suit = 0; suit < 4; ++suit)
      for (uint32_t rank = 0; rank < 14; ++rank)
        put_u32(kModels + 56 * suit + 4 * rank, model_word(suit, rank));
  }
  void frame(const Kind& k) {
    ctx.r3 = kHand, ctx.r4 = k.h;
    if (k.player) {
      ctx.r5 = kSeat;
      sub_8243E0B8(ctx, base);
    } else {
      ctx.r5 = k.p, ctx.r6 = kSeat;
      sub_8243E9D8(ctx, base);
    }
  }
  void frames(const Kind& k, int n) {
    for (int i = 0; i < n; ++i) frame(k);
  }
  // The row base of card 0 and the place of card i in it.
  static Vec row_base(const Kind& k) { return k.player ? player_base(k.h) : seat_base(k.slot()); }
  static Vec row_place(const Kind& k, uint32_t i) {
    Vec b = row_base(k);
    b[0] += (k.player ? kPlayerStep : kSeatStep) * static_cast<float>(i);
    return b;
  }
  uint32_t items() const { return u32(kItemCount); }
  void clear_items() { put_u32(kItemCount, 0); }
};

TEST_F(HandScatterTest, RequestsOneSoundAtFrameThirtyAndIsDoneAfterSixty) {
  for (const Kind& k : {kPlayer, kSeatKind}) {
    SCOPED_TRACE(k.player ? "player" : "seat");
    hand(kHand, 2, 15);
    put_u32(kSoundCount, 5);
    put_u32(kSoundPosition, 9);
    for (int c = 1; c <= 62; ++c) {
      frame(k);
      SCOPED_TRACE(testing::Message() << "frame " << c);
      EXPECT_EQ(static_cast<int32_t>(u32(record(k.slot()))), c);
      EXPECT_EQ(u32(kSoundCount), c < 30 ? 5u : 6u);
      EXPECT_EQ(u32(kSoundPosition), c < 30 ? 9u : k.p);
      EXPECT_EQ(u8(record(k.slot()) + 4), c > 60 ? 1 : 0);
    }
  }
}

TEST_F(HandScatterTest, ShownHandTotalsCountASoftAceAndTwoCardTwentyOneIsBlackjack) {
  const struct {
    int32_t cards, total;
    bool ace;
    const char16_t* text;
  } cases[] = {
      {2, 11, true, u"BJ!"},                          // an ace and a ten
      {3, 11, true, u"21"},                           // soft 21 in three cards
      {3, 21, false, u"21"},   {2, 12, true, u"12"},  // the ace stays 1 past 11
      {4, 23, false, u"Over"},
  };
  for (const Kind& k : {kPlayer, kSeatKind})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << k.player << " " << c.cards << " " << c.total);
      put_u32(record(k.slot()), 5);  // within the shown frames
      hand(kHand, c.cards, c.total, c.ace);
      set_up_drawn_2d_world(base);
      frame(k);
      const auto t = totals();
      ASSERT_EQ(t.size(), 1u);
      EXPECT_EQ(t[0].text, c.text);
    }
}

TEST_F(HandScatterTest, ShownHandStandsInItsRowWithItsTotalAndSpringB) {
  // Spring B of the slot, displaced 0.4: its step, and the row's x and z
  // scale widened by dt x 0.4 = 0.2 (the y lane's weight is 0).
  const struct {
    Kind kind;
    int32_t state;
    Vec scale;
  } cases[] = {
      {kPlayer, 5, {2, 2.5f, 4, 1}},  // the highlight scale in the seats' turns
      {kPlayer, 4, {1, 1.5f, 2, 1}},  // the normal scale otherwise
      {kSeatKind, 5, {0.5f, 0.75f, 1.25f, 1}},
  };
  for (const auto& c : cases) {
    const Kind& k = c.kind;
    SCOPED_TRACE(testing::Message() << k.player << " state " << c.state);
    put_u32(kStateCopy, static_cast<uint32_t>(c.state));
    put_u32(record(k.slot()), 0);
    hand(kHand, 3, 17);
    put_spring(spring(k.slot(), true), {0.7f, 0.1f, 0, 3, 1});
    put_spring(spring(k.slot(), false), {0.4f, 0.2f, 0, 2, 0.5f});
    clear_items();
    set_up_drawn_2d_world(base);
    frame(k);

    const Spring b = spring_at(spring(k.slot(), false));
    EXPECT_FLOAT_EQ(b.a, -0.9f);
    EXPECT_FLOAT_EQ(b.v, -0.25f);
    EXPECT_FLOAT_EQ(b.x, 0.275f);
    EXPECT_FLOAT_EQ(spring_at(spring(k.slot(), true)).x, 0.7f);

    const auto cards = placed();
    ASSERT_EQ(cards.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      const Vec want = row_place(k, i);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(cards[i].screen[j], want[j], 1e-3) << i;
      EXPECT_NEAR(cards[i].scale[0], c.scale[0] + 0.2f, 1e-5);
      EXPECT_NEAR(cards[i].scale[1], c.scale[1], 1e-5);
      EXPECT_NEAR(cards[i].scale[2], c.scale[2] + 0.2f, 1e-5);
    }

    // The player's total bobs at the row's base by the sine of the phase,
    // which stays; a seat's stands beside its last card.
    const auto t = totals();
    ASSERT_EQ(t.size(), 1u);
    const Vec b0 = row_base(k), last = row_place(k, 2);
    const float x = k.player ? b0[0] - 30 : 5 + last[0];
    const float y = k.player ? 50 + (std::sin(0.5f) * 8 + b0[1]) : -3 + last[1];
    EXPECT_NEAR(t[0].x, x, 1e-3);
    EXPECT_NEAR(t[0].y, y, 1e-3);
    EXPECT_FLOAT_EQ(t[0].size, k.player ? 1.25f : 0.75f);
    EXPECT_FLOAT_EQ(f32(kPhase), 0.5f);
    EXPECT_EQ(u8(record(k.slot()) + 5), k.player ? 1 : 0) << "started byte";
  }
}

// The placement a flying card gets: diag(scale) x Rx(tilt) x Rz(z) x Rx(x) x
// Ry(y), rows as the engine's builders lay them out.
using M4 = std::array<std::array<double, 4>, 4>;
M4 mul(const M4& a, const M4& b) {
  M4 o{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) o[i][j] += a[i][k] * b[k][j];
  return o;
}
M4 rot(int axis, double t) {
  const double c = std::cos(t), s = std::sin(t);
  if (axis == 0) return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
  if (axis == 1) return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

TEST_F(HandScatterTest, FlightStartsAtFrameThirtyFromTheCopiedCards) {
  put_f32(kTilt, 0.3f);
  for (const Kind& k : {kPlayer, kSeatKind}) {
    SCOPED_TRACE(k.player ? "player" : "seat");
    put_u32(record(k.slot()), 0);
    hand(kHand, 3, 14);  // ranks 1, 2, 3 of suits 0, 1, 2
    frame(k);
    // Later changes to the hand do not reach the copies.
    hand(kHand, 5, 20);
    for (uint32_t i = 0; i < 5; ++i) put_u32(kHand + 20 * i + 8, 3);
    frames(k, 28);
    clear_items();
    frame(k);  // frame 30

    ASSERT_EQ(items(), 3u);
    const Vec h = k.player ? Vec{2, 2.5f, 4, 1} : Vec{0.5f, 0.75f, 1.25f, 1};
    M4 want = {{{h[0], 0, 0, 0}, {0, h[1], 0, 0}, {0, 0, h[2], 0}, {0, 0, 0, 1}}};
    want = mul(mul(mul(mul(want, rot(0, 0.3)), rot(2, 1.4)), rot(0, 0.6)), rot(1, 1.0));
    for (uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "card " << i);
      const uint32_t item = kItems + 80 * i;
      // Moved by the launch once; the fall only reaches the velocity.
      Vec screen = row_place(k, i);
      screen[1] += kLaunch;
      screen[3] += kLaunch;
      const Vec w = world_of(screen);
      for (uint32_t j = 0; j < 3; ++j) EXPECT_NEAR(f32(item + 48 + 4 * j), w[j], 1e-4);
      EXPECT_FLOAT_EQ(f32(item + 60), 1.0f);
      for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t j = 0; j < 4; ++j)
          EXPECT_NEAR(f32(item + 16 * r + 4 * j), want[r][j], 2e-4) << r << " " << j;
      EXPECT_EQ(u32(item + 64), model_word(i % 4, i + 1));
      EXPECT_FLOAT_EQ(f32(item + 72), 1.0f);
      const uint32_t c = card_at(k.slot(), i);
      EXPECT_NEAR(f32(c + 20), kLaunch + kFallBy[1], 1e-5);
      EXPECT_NEAR(f32(c + 16), kFallBy[0], 1e-5);
      for (uint32_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(f32(c + 32 + 4 * j), kSpin[j]);
    }

    // Frame 31: the velocity that took the fall moves the cards.
    clear_items();
    frame(k);
    ASSERT_EQ(items(), 3u);
    Vec moved = row_place(k, 0);
    moved[0] += kFallBy[0];
    moved[1] += 2 * kLaunch + kFallBy[1];
    const Vec w = world_of(moved);
    EXPECT_NEAR(f32(kItems + 48), w[0], 1e-4);
    EXPECT_NEAR(f32(kItems + 52), w[1], 1e-4);
  }
}

TEST_F(HandScatterTest, OnlyThePlayersFollowUpAtPositionTwoMovesTheHighlightAtTheEnd) {
  const struct {
    Kind kind;
    uint32_t follow_up;
    int32_t position;
    uint32_t highlighted;
  } cases[] = {
      {kPlayer, 1, 2, 2},    // moved on from hand 1
      {kPlayer, 0, 2, 1},    // no follow-up
      {kPlayer, 1, 3, 1},    // the turns have gone past the player
      {kSeatKind, 1, 2, 1},  // a seat's hand never moves it
  };
  for (const auto& c : cases) {
    const Kind& k = c.kind;
    SCOPED_TRACE(testing::Message() << k.player << " " << c.follow_up << " " << c.position);
    hand(kHand, 2, 15);
    put_u32(record(k.slot()), 0);
    put_u32(record(k.slot()) + 16, c.follow_up);
    put_u32(kPosition, static_cast<uint32_t>(c.position));
    put_u32(kCurrentHand, 0);
    put_u32(kHighlighted, 1);
    put_spring(spring(6, false), {0.25f, 0, 0, 0, 0});
    frames(k, 60);
    EXPECT_EQ(u32(kHighlighted), 1u) << "not before the end";
    frame(k);
    EXPECT_EQ(u32(kHighlighted), c.highlighted);
    // The hand-over starts spring B of the current hand (0), not of h.
    EXPECT_EQ(f32(spring(6, false)) != 0.25f, c.highlighted == 2);
  }
}

TEST_F(HandScatterTest, CardCountBoundsTheCopiesAndTheFlight) {
  // No cards: nothing copied or flying, but the frames run as ever. A count
  // above the 15 a hand holds copies and flies 15 and leaves the next
  // record alone.
  for (const int32_t n : {0, 20}) {
    SCOPED_TRACE(n);
    const Kind at{false, 1, 3};  // slot 10: the next record is slot 11's
    const uint32_t slot = at.slot();
    for (uint32_t b = 0; b < 1248; b += 4) put_u32(record(slot) + b, 0);
    put_u32(record(slot + 1), 0x5A5A5A5A);
    put_u32(card_at(slot, 0) + 64, 0x77);
    hand(kHand, n, 10);
    frames(at, 29);
    EXPECT_EQ(u32(card_at(slot, 0) + 64), n == 0 ? 0x77u : 1u);
    EXPECT_EQ(u32(record(slot) + 1232), static_cast<uint32_t>(n));
    clear_items();
    frame(at);
    EXPECT_EQ(items(), n == 0 ? 0u : 15u);
    EXPECT_EQ(u32(kSoundCount), 6u);
    frames(at, 31);
    EXPECT_EQ(u8(record(slot) + 4), 1);
    EXPECT_EQ(u32(record(slot + 1)), 0x5A5A5A5Au);
    put_u32(kSoundCount, 5);
  }
}

}  // namespace
}  // namespace velra::test
