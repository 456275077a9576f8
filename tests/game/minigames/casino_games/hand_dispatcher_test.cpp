// The blackjack table's hand dispatcher (draw routine by display kind,
// portraits, collect count, sound requests), the two presentation resets and
// the move of the player's highlighted hand.
#include "table_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = cg::kPresentation;
constexpr uint32_t kIconItem = 0x83DC9328;  // the 2D layer's shared sprite item

constexpr uint32_t kSlide = 0x3B100000, kScatter = 0x49100000, kFadeKind = 0x52080000;
constexpr uint32_t kReveal = 0x40000000, kDealerCard = 0x35000000;

// What each hand draw routine steps, so a test sees which one ran and for
// which hand: the fade counts per hand of the seat, the split slide per
// table position, the deal animations and the scatters per hand slot
// (3 x position + hand; the player's routines always take position 2's
// slots), and the rows step spring A (a seat's one-card row) or B of their
// slot.
constexpr uint32_t kSlotCount = 15;
constexpr uint32_t kFades = 0x832BDF14, kFadeSize = 8;
constexpr uint32_t kSlides = 0x832BDF30, kSlideSize = 16;
constexpr uint32_t kDeals = 0x832CFAB0, kDealSize = 48;
constexpr uint32_t kScatters = 0x832CFE10, kScatterSize = 1248;
constexpr uint32_t kSprings = 0x839F1FF8, kSpringPairSize = 40, kSpringSize = 20;

constexpr uint32_t value_object(uint32_t i) { return kBlock + 16 + 80 * i; }
constexpr uint32_t scatter_started(uint32_t slot) { return kScatters + kScatterSize * slot + 5; }
constexpr uint32_t card_kind(uint32_t kind) { return kind << 27; }

enum class Drawn { kRowA, kRowB, kFade, kSlide, kDeal, kScatter };
struct Draw {
  Drawn what;
  uint32_t index;  // slot, hand or position
  auto operator<=>(const Draw&) const = default;
};
void PrintTo(const Draw& d, std::ostream* os) {
  static const char* const kNames[] = {"row A", "row B", "fade", "slide", "deal", "scatter"};
  *os << kNames[static_cast<int>(d.what)] << " " << d.index;
}

class HandDispatcherTest : public TableFrameTest {
 protected:
  void SetUp() override {
    TableFrameTest::SetUp();
    reset_draws();
  }
  void dispatch(uint32_t seats = kTable + 12) {
    ctx.r3 = kBlock;
    ctx.r4 = seats;
    ctx.r5 = kTable + 4176;
    sub_82438140(ctx, base);
  }
  void clear_positions() {
    for (auto& p : table().positions) p = cg::kEmptyPosition;
  }
  // Zeroes the counters and gives every row spring a displacement of 1 and
  // a stiffness of 2, so that one step leaves its acceleration at -2.
  void reset_draws() {
    for (uint32_t h = 0; h < cg::kHandsPerSeat; ++h) put_u32(kFades + kFadeSize * h, 0);
    for (uint32_t p = 0; p < cg::kPositionCount; ++p) put_u32(kSlides + kSlideSize * p, 0);
    for (uint32_t k = 0; k < kSlotCount; ++k) {
      put_u32(kDeals + kDealSize * k, 0);
      put_u32(kScatters + kScatterSize * k, 0);
      for (const uint32_t spring : {0u, kSpringSize}) {
        const uint32_t s = kSprings + kSpringPairSize * k + spring;
        guest::fill_guest(base, s, 0, kSpringSize);
        put_f32(s, 1.0f);
        put_f32(s + 12, 2.0f);
      }
    }
  }
  // The hand draws of the frame, sorted.
  std::vector<Draw> drawn() const {
    std::vector<Draw> out;
    for (uint32_t h = 0; h < cg::kHandsPerSeat; ++h)
      if (u32(kFades + kFadeSize * h) != 0) out.push_back({Drawn::kFade, h});
    for (uint32_t p = 0; p < cg::kPositionCount; ++p)
      if (u32(kSlides + kSlideSize * p) != 0) out.push_back({Drawn::kSlide, p});
    for (uint32_t k = 0; k < kSlotCount; ++k) {
      if (u32(kDeals + kDealSize * k) != 0) out.push_back({Drawn::kDeal, k});
      // A scatter shows its hand's row before the cards fly.
      if (u32(kScatters + kScatterSize * k) != 0) {
        out.push_back({Drawn::kScatter, k});
        continue;
      }
      const uint32_t pair = kSprings + kSpringPairSize * k;
      if (u32(pair + 8) != 0) out.push_back({Drawn::kRowA, k});
      if (u32(pair + kSpringSize + 8) != 0) out.push_back({Drawn::kRowB, k});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(HandDispatcherTest, EachHandKindHasItsDrawRoutine) {
  // Hand 1 of two, holding one card. The player's seat 0 stands at
  // position 1: its routines take position 2's records whatever its place,
  // where a computer's routine would take position 1's. A computer's seat 1
  // stands at position 3 (slot 10). The player's row steps spring B of a
  // one-card hand outside the deal, a computer's row spring A.
  const struct {
    bool player;
    uint32_t display;
    std::vector<Draw> expected;
  } cases[] = {
      {true, kSlide, {{Drawn::kSlide, 2}}},
      {true, kScatter, {{Drawn::kScatter, 7}}},
      {true, kFadeKind, {{Drawn::kFade, 1}}},
      {true, 0, {{Drawn::kRowB, 7}}},
      {true, kDealerCard, {}},
      {false, kSlide, {{Drawn::kSlide, 3}}},
      {false, kScatter, {{Drawn::kScatter, 10}}},
      {false, kFadeKind, {{Drawn::kFade, 1}}},
      {false, 0, {{Drawn::kRowA, 10}}},
      {false, kReveal, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " " << std::hex << c.display);
    const uint32_t k = c.player ? 0 : 1;
    clear_positions();
    reset_draws();
    sit(k, c.player ? 1 : 3, 2);
    seat(k).is_player = c.player ? 1 : 0;
    seat(k).hands[0].display = kReveal;  // hand 0 draws nothing
    seat(k).hands[1].display = c.display;
    seat(k).hands[1].card_count = 1;
    dispatch();
    EXPECT_EQ(drawn(), c.expected);
  }
}

TEST_F(HandDispatcherTest, ASettledHandIsDrawnByItsCardsOrAsARow) {
  // The player's hand 0: a card to the player, one to position 0 (kind 1),
  // a dealer card (nothing), one to position 4: each card's deal animation
  // and no row.
  sit(0, 2);
  seat(0).is_player = 1;
  auto& h = seat(0).hands[0];
  h.card_count = 4;
  const uint32_t kinds[] = {3, 1, 6, 5};
  for (uint32_t c = 0; c < 4; ++c) h.cards[c].display = card_kind(kinds[c]);
  dispatch();
  EXPECT_EQ(drawn(), (std::vector<Draw>{{Drawn::kDeal, 0}, {Drawn::kDeal, 6}, {Drawn::kDeal, 12}}));

  // Only cards of other kinds: the row. The player's row is drawn whatever
  // its scatter byte says; a computer's one-card row (position 4, hand 0:
  // slot 12) not once its scatter has started.
  for (uint32_t c = 0; c < 4; ++c) h.cards[c].display = card_kind(6);
  sit(2, 4);
  seat(2).hands[0].card_count = 1;
  reset_draws();
  put_u8(scatter_started(6), 1);
  dispatch();
  EXPECT_EQ(drawn(), (std::vector<Draw>{{Drawn::kRowA, 12}, {Drawn::kRowB, 6}}));
  reset_draws();
  put_u8(scatter_started(12), 1);
  dispatch();
  EXPECT_EQ(drawn(), (std::vector<Draw>{{Drawn::kRowB, 6}}));
}

TEST_F(HandDispatcherTest, ASplitSlideEndsTheSeatsHands) {
  sit(1, 1, 3);
  seat(1).hands[0].display = kSlide;
  seat(1).hands[1].display = kFadeKind;
  seat(1).hands[2].display = kFadeKind;
  sit(2, 3);  // the next position is still drawn
  seat(2).hands[0].display = kFadeKind;
  dispatch();
  EXPECT_EQ(drawn(), (std::vector<Draw>{{Drawn::kFade, 0}, {Drawn::kSlide, 1}}));
}

TEST_F(HandDispatcherTest, TheHandsInPlayAreReadBeforeEachHand) {
  // A seat record whose hands-in-play word is the fade counter of hand 0
  // and whose player flag is that of hand 1: fading hand 0 brings hand 1
  // into play, which is drawn in the same frame.
  constexpr uint32_t kSeat = kFades - offsetof(cg::CasinoSeat, hands_in_play);
  static_assert(offsetof(cg::CasinoSeat, is_player) ==
                offsetof(cg::CasinoSeat, hands_in_play) + kFadeSize);
  auto& s = guest::at<cg::CasinoSeat>(base, kSeat);
  s.hands_in_play = 1;
  s.hands[0].display = kFadeKind;
  s.hands[1].display = kFadeKind;
  sit(0, 0);
  dispatch(kSeat);
  EXPECT_EQ(s.hands_in_play, 2);
  EXPECT_EQ(u32(kFades + kFadeSize), 1u);  // hand 1 faded once
  EXPECT_EQ(u32(kFades + 2 * kFadeSize), 0u);
}

TEST_F(HandDispatcherTest, PortraitsAreSteppedAndDrawnForComputerSeatsOnly) {
  sit(1, 1);
  sit(0, 2);
  seat(0).is_player = 1;
  sit(2, 4);
  // Each portrait holds its scale (the step only counts its tick) and stands
  // at its own x; the last one drawn leaves its x in the shared sprite item.
  constexpr uint32_t kSpriteX = kIconItem + 12;
  const struct {
    std::array<uint8_t, 5> visible;
    float last_x;
  } cases[] = {
      {{1, 1, 1, 1, 1}, 140.0f},
      {{1, 1, 1, 1, 0}, 110.0f},
      {{1, 0, 1, 1, 0}, -1.0f},  // nothing drawn
  };
  for (const auto& c : cases) {
    for (uint32_t i = 0; i < 5; ++i) {
      put_u32(value_object(i) + 56, 0);
      put_u32(value_object(i) + 64, 4);
      put_f32(value_object(i) + 16, 100.0f + 10 * i);
      put_u8(value_object(i) + 60, c.visible[i]);
    }
    put_f32(kSpriteX, -1.0f);
    dispatch();
    for (uint32_t i = 0; i < 5; ++i)
      EXPECT_EQ(u32(value_object(i) + 56), i == 1 || i == 4 ? 1u : 0u) << "tick of " << i;
    EXPECT_EQ(f32(kSpriteX), c.last_x);
  }
}

TEST_F(HandDispatcherTest, TheCollectCountRunsToTen) {
  const struct {
    uint8_t collecting;
    int32_t count, after;
  } cases[] = {{1, 0, 1}, {1, 9, 10}, {1, 10, 10}, {1, -2, -1}, {0, 3, 3}};
  auto& p = guest::at<cg::TablePresentation>(base, kBlock);
  for (const auto& c : cases) {
    p.collecting = c.collecting;
    p.collect_count = c.count;
    dispatch();
    EXPECT_EQ(p.collect_count, c.after) << int{c.collecting} << " " << c.count;
  }
}

TEST_F(HandDispatcherTest, EachSoundRequestPlaysOnceAtItsPosition) {
  constexpr uint32_t kEvents = 0x8228B920, kBlockWords = 0x82D714F8, kBlocks = 0x50710000;
  std::vector<uint32_t> events;
  for (uint32_t j = 0; j < 8; ++j) {
    events.push_back(0x700 + j);
    put_u32(kEvents + 4 * j, 0x700 + j);
  }
  put_events(events);
  // Parameter blocks of positions 0 to 5, and a word after them.
  for (uint32_t p = 0; p < 7; ++p) {
    put_u32(kBlockWords + 4 * p, kBlocks + 0x20 * p);
    for (uint32_t w = 0; w < 6; ++w) put_u32(kBlocks + 0x20 * p + 4 * w, 0x100 * p + w + 1);
  }
  const struct {
    uint32_t entry;
    int32_t count;
    uint32_t position;
  } requests[] = {{0, 1, 4}, {2, 3, 0}, {5, -1, 3}, {6, 1, 6}, {7, 0, 2}};
  for (const auto& r : requests) {
    put_u32(cg::kSoundRequests + 8 * r.entry, static_cast<uint32_t>(r.count));
    put_u32(cg::kSoundRequests + 8 * r.entry + 4, r.position);
  }
  dispatch();
  const auto played = voices();
  ASSERT_EQ(played.size(), 3u);
  const struct {
    uint32_t entry, block_position;  // 9: the sound's defaults
  } expected[] = {{0, 4}, {2, 1}, {6, 9}};
  for (size_t i = 0; i < 3; ++i) {
    const auto& v = guest::at<sm::SoundVoice>(base, played[i]);
    EXPECT_EQ(v.definition, definition_of(expected[i].entry)) << i;
    EXPECT_EQ(v.key, -1) << i;
    for (uint32_t w = 0; w < 6; ++w) {
      const uint32_t want =
          expected[i].block_position == 9 ? 0 : 0x100 * expected[i].block_position + w + 1;
      EXPECT_EQ(v.words108[1 + w], want) << i << " " << w;
    }
  }
  for (uint32_t j = 0; j < 8; ++j) EXPECT_EQ(u32(cg::kSoundRequests + 8 * j), 0u) << j;
  EXPECT_EQ(u32(cg::kSoundRequests + 8 * 5 + 4), 3u);  // the positions are kept
}

TEST_F(HandDispatcherTest, TheSeatingResetTakesEachSeatedCharacterAndItsScreenPoint) {
  constexpr uint32_t kRest = 0x823E9434, kOne = 0x82063DE0, kScreen = 0x8228B620;
  put_u32(kRest, 0x7FA00001);  // a signalling NaN moves bit for bit
  put_u32(kOne, 0x3F800000);
  for (uint32_t i = 0; i < 5; ++i) {
    for (uint32_t w = 0; w < 4; ++w) put_u32(kScreen + 16 * i + 4 * w, 0x40000000 + 16 * i + w);
  }
  guest::fill_guest(base, value_object(0), 0x77, 80 * 5);
  sit(0, 1);
  sit(3, 3);
  seat(0).character = 6;
  seat(3).character = 2;
  ctx.r3 = 0;  // not read
  ctx.r4 = kTable + 12;
  ctx.r5 = kTable + 4176;
  sub_82438580(ctx, base);
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const uint32_t o = value_object(i);
    const bool seated = i == 1 || i == 3;
    EXPECT_EQ(u32(o), seated ? (i == 1 ? 6u : 2u) : 254u);
    for (uint32_t w = 0; w < 4; ++w) {
      EXPECT_EQ(u32(o + 16 + 4 * w), seated ? 0x40000000 + 16 * i + w : 0x77777777u);
    }
    EXPECT_EQ(u32(o + 32), 0x7FA00001u);
    EXPECT_EQ(u32(o + 36), 0x7FA00001u);
    EXPECT_EQ(u32(o + 40), 0x7FA00001u);
    EXPECT_EQ(u32(o + 52), 0x3F800000u);
    EXPECT_EQ(u32(o + 56), 0u);
    EXPECT_EQ(u8(o + 60), 0u);
    EXPECT_EQ(u32(o + 64), 4u);
    EXPECT_EQ(u32(o + 44), 0x77777777u);
  }
}

TEST_F(HandDispatcherTest, TheLeavingResetEndsTheCollectAndShowsThePortraits) {
  put_u32(0x823E9434, 0x7FA00001);
  guest::fill_guest(base, kBlock, 0x55, 16 + 80 * 5);
  for (uint32_t k = 0; k < 15; ++k) {
    put_u32(0x832BF340 + 4816 * k, 0x11);
    put_u32(0x832BF344 + 4816 * k, 0x22);
  }
  for (uint32_t j = 0; j < 8; ++j) {
    put_u32(cg::kSoundRequests + 8 * j, 2);
    put_u32(cg::kSoundRequests + 8 * j + 4, 3);
  }
  put_u32(0x832BE070, 9);
  put_u32(0x832BDF2C, 2);
  ctx.r3 = kBlock;
  sub_82438648(ctx, base);
  for (uint32_t k = 0; k < 15; ++k) {
    EXPECT_EQ(u32(0x832BF340 + 4816 * k), 0u) << k;
    EXPECT_EQ(u32(0x832BF344 + 4816 * k), 0x22u) << k;
  }
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(u8(value_object(i) + 60), 1u) << i;
    EXPECT_EQ(u8(value_object(i) + 61), 0x55u) << i;
  }
  EXPECT_EQ(u8(kBlock), 0u);
  EXPECT_EQ(u8(kBlock + 1), 0x55u);
  EXPECT_EQ(u32(kBlock + 4), 0u);
  EXPECT_EQ(u32(kBlock + 8), 0u);
  EXPECT_EQ(u32(0x83983F08), 0x7FA00001u);
  EXPECT_EQ(u32(0x832BE070), 0u);
  for (uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(u32(cg::kSoundRequests + 8 * j), 0u) << j;
    EXPECT_EQ(u32(cg::kSoundRequests + 8 * j + 4), 3u) << j;
  }
  EXPECT_EQ(u32(0x832BDF2C), 0u);
}

TEST_F(HandDispatcherTest, TheNextHandsHighlightStartsItsRowSpring) {
  put_u32(0x82063DE0, 0x3F800000);
  put_u32(0x823E9434, 0x7FA00001);
  put_u32(0x820BD90C, 0x41200000);
  put_u32(0x82064468, 0x3F400000);
  constexpr uint32_t kSprings = 0x839F1FF8;
  guest::fill_guest(base, kSprings, 0x66, 40 * 15);
  put_u32(0x832BDF2C, 4);
  ctx.r3 = 1;
  sub_824386F0(ctx, base);
  EXPECT_EQ(u32(0x832BDF2C), 5u);
  const uint32_t b = 0x839F20FC + 40;  // spring B of slot 7
  EXPECT_EQ(bytes(b, 20),
            (std::vector<uint8_t>{0x3F, 0x80, 0,    0,    0x7F, 0xA0, 0,    1,    0x7F, 0xA0,
                                  0,    1,    0x41, 0x20, 0,    0,    0x3F, 0x40, 0,    0}));
  // Everything else of the springs is untouched, also for a hand that has
  // no row of the player's: it moves the highlight alone.
  const auto around = [&] {
    auto all = bytes(kSprings, 40 * 15);
    std::fill_n(all.begin() + (b - kSprings), 20, 0x66);
    return all;
  };
  EXPECT_EQ(around(), std::vector<uint8_t>(40 * 15, 0x66));
  ctx.r3 = 3;
  sub_824386F0(ctx, base);
  EXPECT_EQ(u32(0x832BDF2C), 6u);
  EXPECT_EQ(around(), std::vector<uint8_t>(40 * 15, 0x66));
}

}  // namespace
}  // namespace velra::test
