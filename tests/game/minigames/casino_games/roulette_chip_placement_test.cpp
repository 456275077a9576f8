// The player's chips on the roulette table: the growth of a held button, the
// cut to what the money buys, the 100-chip cap, the opening of bet triples,
// the release of spots, the chip change of a frame and the money update.
#include <vector>

#include "minigames/casino_games/roulette_betting.h"
#include "roulette_betting_fixture.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

// The change display that a count on a money counter starts: the panel's
// changes.
constexpr uint32_t kHudCounter0 = 0x83975640;
constexpr uint32_t kPad = 0x839848D8;  // slot 0 unbound: the default record
constexpr uint32_t kHeldFlagA = cg::kRouletteInputFlags;
constexpr uint32_t kHoldCounters = cg::kRouletteHoldCounters;
constexpr uint32_t kFullSpotSoundFlag = 0x82E22729;
constexpr uint32_t kChipSoundReady = 0x83DC95E0;
constexpr uint32_t kCounter = cg::kMoneyCounterRecord;
constexpr uint8_t kSeatGirl = 6;

class RouletteChipsTest : public RouletteBettingFixture {
 protected:
  void SetUp() override {
    RouletteBettingFixture::SetUp();
    table().selected_spot = kCursor;
    for (uint32_t i = 0; i < cg::kRouletteSpotCount; ++i) spot(i).spot_state = cg::kSpotOpen;
  }
  // One betting frame of the player holding button 0x10 for `held` frames:
  // the shown counts catch up, then the placement and the two bookkeeping
  // passes run as the betting step runs them.
  void hold_frame(uint32_t held) {
    put_u32(kPad, cg::kPlaceButtonA);
    put_u8(kHeldFlagA, 1);
    put_u32(kHoldCounters, held);
    for (uint32_t i = 0; i < cg::kRouletteSpotCount; ++i) {
      auto& t = spot(i).triples[spot(i).edited_triple];
      t.shown = t.chips;
    }
    ctx.r3 = kRecord;
    sub_8244A510(ctx, base);
    ctx.r3 = kRecord;
    sub_8244AB78(ctx, base);
    ctx.r3 = kRecord;
    sub_8244ACD0(ctx, base);
  }
  void sum_and_cap(uint32_t i) {
    ctx.r4 = spot_address(i);
    sub_8244ADD8(ctx, base);
  }
  static constexpr uint32_t kCursor = 42;
};

TEST_F(RouletteChipsTest, SixHeldFramesPutEighteenChipsAndBuyThemFromTheMoney) {
  set_money(1000, 7);
  const uint8_t totals[] = {1, 3, 6, 10, 14, 18};
  for (uint32_t frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    mark_counter_rolls(base);
    hold_frame(frame + 1);
    EXPECT_EQ(spot(kCursor).total_chips, totals[frame]);
    EXPECT_EQ(spot(kCursor).spot_state.get(), cg::kSpotFirstChip);
    EXPECT_EQ(prepared_counters(base), std::vector<uint32_t>{0});  // a count every frame
    put_u32(kHudCounter0 + 12, 0);  // the roll has ended before the next frame
  }
  EXPECT_EQ(spot(kCursor).triple_count, 1);
  EXPECT_EQ(spot(kCursor).triples[0].bettor, player_girl);
  EXPECT_EQ(spot(kCursor).triples[0].chips, 18);
  EXPECT_EQ(money(), 1000 - 18 * 7);
  EXPECT_EQ(stake(), 18 * 7);
  EXPECT_EQ(table().chip_delta.get(), -18);
  EXPECT_EQ(spot(kCursor).byte80, 0);  // booked
  // The counter is told the last frame's change of four chips: a count on
  // money counter 0 every frame, the panel's result kind set to 0.
  EXPECT_EQ(u8(kCounter + 64), 0);
  EXPECT_EQ(static_cast<int32_t>(u32(kHudCounter0 + 8) - u32(kHudCounter0 + 4)), -28);
  EXPECT_EQ(u64(kCounter + 24), guest::sign_extend(-28));
  EXPECT_EQ(u64(kCounter + 32), guest::sign_extend(1000 - 18 * 7));
  EXPECT_EQ(u64(kCounter + 56), guest::sign_extend(1000 - 18 * 7));
}

TEST_F(RouletteChipsTest, GrowthIsCutToTheWholeChipsTheMoneyBuys) {
  set_money(250, 100);
  hold_frame(4);  // rate 4
  EXPECT_EQ(spot(kCursor).triples[0].chips, 2);
  EXPECT_EQ(money(), 50);
  EXPECT_EQ(stake(), 200);
  EXPECT_EQ(table().chip_delta.get(), -2);
  // Below one chip nothing is placed and the spot is let go.
  hold_frame(5);
  EXPECT_EQ(spot(kCursor).triples[0].chips, 2);
  EXPECT_EQ(money(), 50);
}

TEST_F(RouletteChipsTest, RateFollowsTheHoldCounterLowByte) {
  set_money(100000, 1);
  const struct {
    uint32_t held;
    uint8_t chips;
  } cases[] = {{2, 2}, {3, 3}, {9, 4}, {256, 0}, {258, 2}, {0x1FF, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    place(kCursor, {{player_girl, 10}});
    spot(kCursor).spot_state = cg::kSpotIdle;
    hold_frame(c.held);
    EXPECT_EQ(spot(kCursor).triples[0].chips, 10 + c.chips);
  }
  // Indices past the six counters read the last one.
  put_u32(kHoldCounters + 20, 2);
  put_u32(kHoldCounters + 24, 9);
  ctx.r4 = spot_address(0);
  ctx.r5 = 9;
  sub_8244A6F0(ctx, base);
  EXPECT_EQ(spot(0).hold_counter, 2);
}

TEST_F(RouletteChipsTest, SumCapsAtOneHundredOffTheLastTriple) {
  const struct {
    uint32_t state;
    uint8_t first, last;
    uint8_t last_after, total;
    uint32_t state_after;
  } cases[] = {
      {cg::kSpotFirstChip, 60, 43, 40, 100, cg::kSpotClosed},     // 103 cut to 100
      {cg::kSpotFirstChip, 60, 40, 40, 100, cg::kSpotClosed},     // exactly full
      {cg::kSpotBelowFull, 60, 43, 43, 103, cg::kSpotBelowFull},  // not cut again
      {cg::kSpotClosed, 60, 37, 37, 97, cg::kSpotBelowFull},      // fell below full
      {cg::kSpotFirstChip, 60, 39, 39, 99, cg::kSpotFirstChip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    place(7, {{kSeatGirl, c.first}, {player_girl, c.last}});
    spot(7).spot_state = c.state;
    sum_and_cap(7);
    EXPECT_EQ(spot(7).triples[0].chips, c.first);
    EXPECT_EQ(spot(7).triples[1].chips, c.last_after);
    EXPECT_EQ(spot(7).total_chips, c.total);
    EXPECT_EQ(spot(7).spot_state.get(), c.state_after);
  }
}

TEST_F(RouletteChipsTest, FullSpotPlaysItsSoundOnceUntilTheButtonIsReleased) {
  set_money(1000, 1);
  place(kCursor, {{player_girl, 100}});
  spot(kCursor).spot_state = cg::kSpotClosed;
  hold_frame(5);
  EXPECT_EQ(u8(kFullSpotSoundFlag), 1);
  EXPECT_EQ(spot(kCursor).triples[0].chips, 100);
  EXPECT_EQ(money(), 1000);
  put_u32(kPad, 0);
  ctx.r3 = kRecord;
  sub_8244A510(ctx, base);
  EXPECT_EQ(u8(kFullSpotSoundFlag), 0);
}

TEST_F(RouletteChipsTest, OpeningATripleKeepsThePlayersOwnAndStacksOthers) {
  const uint8_t p = player_girl;
  const struct {
    std::vector<std::pair<uint8_t, uint8_t>> before;
    uint8_t bettor;
    uint8_t count, edited;
  } cases[] = {
      {{}, p, 1, 0},                        // empty spot
      {{{p, 5}}, p, 1, 0},                  // the player adds to her own triple
      {{{p, 5}}, kSeatGirl, 2, 1},          // a seat goes on top of the player
      {{{kSeatGirl, 5}}, kSeatGirl, 2, 1},  // a seat always opens a new one
      {{{kSeatGirl, 5}}, p, 2, 1},          // the player after a seat
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.size());
    for (auto& s : table().spots) s = {};
    auto& e = spot(3);
    for (size_t t = 0; t < c.before.size(); ++t)
      e.triples[t] = {c.before[t].first, c.before[t].second, c.before[t].second};
    e.triple_count = static_cast<uint8_t>(c.before.size());
    e.edited_triple = c.before.empty() ? 0 : static_cast<uint8_t>(c.before.size() - 1);
    e.growth_frames = 9;
    e.chips_added = 9;
    ctx.r3 = kRecord;
    ctx.r4 = spot_address(3);
    ctx.r5 = c.bettor;
    sub_8244A760(ctx, base);
    EXPECT_EQ(e.triple_count, c.count);
    EXPECT_EQ(e.edited_triple, c.edited);
    EXPECT_EQ(e.triples[c.edited].bettor, c.bettor);
    const bool fresh = c.count != c.before.size() || c.before.empty();
    EXPECT_EQ(e.triples[c.edited].chips, fresh ? 0 : 5);
    EXPECT_EQ(e.growth_frames, fresh ? 0 : 9);
  }
}

TEST_F(RouletteChipsTest, ATwentySixthTripleIsRefused) {
  set_money(1000, 1);
  auto& e = spot(kCursor);
  for (uint32_t t = 0; t < cg::kSpotTriples; ++t) e.triples[t] = {kSeatGirl, 1, 1};
  e.triple_count = 25;
  e.edited_triple = 24;
  e.total_chips = 25;
  e.chips_added = 77;
  e.spot_state = cg::kSpotIdle;
  ctx.r3 = kRecord;
  ctx.r4 = spot_address(kCursor);
  ctx.r5 = 1;  // another seat
  sub_8244A760(ctx, base);
  EXPECT_EQ(e.triple_count, 25);
  EXPECT_EQ(e.edited_triple, 24);
  EXPECT_EQ(e.total_chips, 25);
  EXPECT_EQ(e.chips_added, 77);
  // The player is refused too: nothing goes onto the seat's triple.
  hold_frame(3);
  EXPECT_EQ(e.triples[24].bettor, kSeatGirl);
  EXPECT_EQ(e.triples[24].chips, 1);
  EXPECT_EQ(e.triple_count, 25);
  EXPECT_EQ(money(), 1000);
}

TEST_F(RouletteChipsTest, ReleaseLetsGoOfSpotsInTheModesState) {
  const struct {
    uint32_t mode;
    uint32_t state;
    bool cursor_released;
  } cases[] = {
      {0, cg::kSpotAdding, false},
      {1, cg::kSpotAdding, true},
      {2, cg::kSpotBelowFull, false},
      {3, cg::kSpotBelowFull, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    for (uint32_t i : {1u, 2u, kCursor}) spot(i).spot_state = c.state;
    spot(5).spot_state = c.mode < 2 ? cg::kSpotBelowFull : cg::kSpotAdding;  // other state
    spot(2).byte91 = 1;
    ctx.r3 = kRecord;
    ctx.r4 = c.mode;
    sub_8244AE80(ctx, base);
    EXPECT_EQ(spot(1).spot_state.get(), cg::kSpotIdle);
    EXPECT_EQ(spot(2).spot_state.get(), cg::kSpotReleasedKeep);
    EXPECT_EQ(spot(kCursor).spot_state.get(), c.cursor_released ? cg::kSpotIdle : c.state);
    EXPECT_EQ(spot(5).spot_state.get(), c.mode < 2 ? cg::kSpotBelowFull : cg::kSpotAdding);
  }
}

TEST_F(RouletteChipsTest, ChipChangeNotesEverySpotAndThePlayersMoneySide) {
  put_u8(kChipSoundReady, 1);
  place(1, {{player_girl, 5}});
  spot(1).triples[0].shown = 2;  // 3 put on
  place(2, {{player_girl, 5}});
  spot(2).triples[0].shown = 9;  // 4 taken off
  place(3, {{kSeatGirl, 5}});
  spot(3).triples[0].shown = 3;  // a seat's 2
  spot(3).byte80 = 77;
  ctx.r3 = kRecord;
  sub_8244AB78(ctx, base);
  EXPECT_EQ(spot(1).round_flag78, 3);
  EXPECT_EQ(spot(1).round_flag79, 0);
  EXPECT_EQ(static_cast<int8_t>(spot(1).byte80), -3);
  EXPECT_EQ(spot(2).round_flag78, 0);
  EXPECT_EQ(spot(2).round_flag79, 4);
  EXPECT_EQ(static_cast<int8_t>(spot(2).byte80), 4);
  EXPECT_EQ(spot(3).round_flag78, 2);
  EXPECT_EQ(spot(3).byte80, 77);  // not the player's
  // The chip sound was taken: it is ready again two frames on.
  EXPECT_EQ(u8(kChipSoundReady), 0);
  EXPECT_EQ(table().chip_sound_counter, 1);
  ctx.r3 = kRecord;
  sub_8244AB78(ctx, base);
  EXPECT_EQ(u8(kChipSoundReady), 1);
  EXPECT_EQ(table().chip_sound_counter, 0);
}

TEST_F(RouletteChipsTest, MoneyUpdateCapsTheMoneyAndSurvivesChipValueZero) {
  const struct {
    int32_t money, value;
    int8_t change;
    uint32_t display_off;
    int32_t amount, delta;
  } cases[] = {
      {99999990, 50, 1, 0, 9, 0},  // capped: 9 of 50; 9 / 50 chips
      {1000, 25, -4, 0, -100, -4},
      {1000, 25, 0, 1, 0, 0},  // no change: the counter is asked, counts nothing
      {1000, 0, -4, 0, 0, 0},  // chip value 0: no money, no chips
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money + c.change);
    calls.clear();
    set_money(c.money, c.value);
    put_u32(cg::kCasinoTotalStake, 500);
    put_u32(0x8397564C, c.display_off);
    put_u64(kCounter + 56, 0x1234);
    table().chip_delta = 0;
    spot(kCursor).byte80 = static_cast<uint8_t>(c.change);
    mark_counter_rolls(base);
    ctx.r3 = kRecord;
    sub_8244ACD0(ctx, base);
    EXPECT_EQ(money(), c.money + c.amount);
    EXPECT_EQ(stake(), 500 - c.amount);
    EXPECT_EQ(table().chip_delta.get(), c.delta);
    EXPECT_EQ(spot(kCursor).byte80, 0);
    EXPECT_EQ(u64(kCounter + 24), guest::sign_extend(c.amount));
    EXPECT_EQ(u64(kCounter + 56), c.display_off ? 0x1234u : guest::sign_extend(c.money + c.amount));
    ASSERT_EQ(prepared_counters(base).size(), c.amount != 0 ? 1u : 0u);
    if (c.amount != 0) {
      EXPECT_EQ(static_cast<int32_t>(u32(kHudCounter0 + 8) - u32(kHudCounter0 + 4)), c.amount);
    }
  }
}

}  // namespace
}  // namespace velra::test
