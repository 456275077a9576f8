// The player's chips on the roulette table. While a placing button is held
// on the spot under the cursor, chips pile up there at the rate of the hold
// (1, 2, 3, then 4 a frame) until the spot holds 100; every chip is bought
// from the table money at once and added to the total stake. After the
// placement each frame, the chip change of every spot is noted (the chip
// sound plays every second frame while chips go on) and the cursor spot's
// change is booked into the money, the money counter and the stake.
//
// A spot has room for 25 bettor triples; a bettor who would need a 26th is
// refused, since that triple would lie over the spot's own counts.
#include <algorithm>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_betting.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

namespace {

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kTableVolume = 0x82063DE0;
constexpr uint32_t kFullSpotSound = 61;
constexpr uint32_t kChipSound = 481;

constexpr uint32_t kFullSpotSoundFlag = 0x82E22729;
constexpr uint32_t kChipSoundReady = 0x83DC95E0;
constexpr uint8_t kChipSoundFrames = 2;

// Held flags of the two placing buttons (copied from the pad each frame).
constexpr uint32_t kHeldFlagA = kRouletteInputFlags + 0;
constexpr uint32_t kHeldFlagB = kRouletteInputFlags + 4;

// The money counter of the table and its display switch.
constexpr uint32_t kCounterDisplayOff = 0x8397564C;
constexpr uint32_t kCounterChange = 24;
constexpr uint32_t kCounterMoney = 32;
constexpr uint32_t kCounterShown = 56;
constexpr uint32_t kCounterFrames = 20;
constexpr uint32_t kCounterSoundFrames = 10;

// Release modes: 0, 1 release spots the player was adding to (0 keeps the
// cursor spot), 2, 3 the same for spots that fell below full.
constexpr uint32_t kLastReleaseMode = 3;

RouletteBetSpot& spot_at(uint8_t* base, uint32_t spot) {
  return guest::at<RouletteBetSpot>(base, spot);
}

int32_t table_money(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kCasinoTableMoney));
}
int32_t chip_value(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kCasinoChipValue));
}

void open_triple(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t spot, uint8_t bettor) {
  ctx.r3 = record;
  ctx.r4 = spot;
  ctx.r5 = bettor;
  sub_8244A760(ctx, base);
}

void release_spots(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t mode) {
  ctx.r3 = record;
  ctx.r4 = mode;
  sub_8244AE80(ctx, base);
}

}  // namespace

uint8_t roulette_playing_girl(PPCContext& ctx, uint8_t* base) {
  sub_82447620(ctx, base);
  return static_cast<uint8_t>(ctx.r3);
}

uint8_t chip_rate(const uint8_t* base, int32_t k) {
  // Indices past the six counters would read the word behind them: the last
  // counter stands for them.
  const int32_t i = std::clamp<int32_t>(k, 0, kHoldCounterCount - 1);
  const auto held = static_cast<uint8_t>(guest::load_u32(base, kRouletteHoldCounters + 4 * i));
  return std::min(held, kMaxChipRate);
}

void play_roulette_sound(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = event;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kTableVolume);
  sub_82666DA0(ctx, base);
}

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::r32;

// ---- Player's placement step: r3 = the roulette record.
PPC_FUNC_IMPL(__imp__sub_8244A510) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  const uint32_t spot = spot_address(record, r.selected_spot);
  auto& e = spot_at(base, spot);
  const uint32_t held = guest::load_u32(base, roulette_pad_record(base));

  if ((held & (kPlaceButtonA | kPlaceButtonB)) == 0 || table_money(base) < chip_value(base)) {
    release_spots(ctx, base, record, 1);
    guest::store_u8(base, kFullSpotSoundFlag, 0);
    return;
  }
  if (guest::load_u8(base, kHeldFlagA) != 0) {
    r.placement_rate = kHoldIndexA;
  } else if (guest::load_u8(base, kHeldFlagB) != 0) {
    r.placement_rate = kHoldIndexB;
  }

  uint32_t state = e.spot_state;
  if (state == kSpotIdle || state == kSpotBelowFull || state == kSpotOpen) {
    const uint8_t girl = roulette_playing_girl(ctx, base);
    open_triple(ctx, base, record, spot, girl);
    if (e.triples[e.edited_triple].bettor != girl) {
      // No room for the player's triple: nothing is placed.
      release_spots(ctx, base, record, 0);
      return;
    }
    state = kSpotFirstChip;
  }
  if (state == kSpotFirstChip) {
    ctx.r3 = record;
    ctx.r4 = spot;
    ctx.r5 = r.placement_rate.get();
    sub_8244A6F0(ctx, base);
    e.growth_frames = 0;
    e.chips_added = 0;
    e.spot_state = kSpotAdding;
    state = kSpotAdding;
  }
  if (state == kSpotAdding) {
    ctx.r3 = record;
    ctx.r4 = spot;
    ctx.r5 = 0;
    sub_8244A868(ctx, base);
  } else if (state == kSpotClosed && guest::load_u8(base, kFullSpotSoundFlag) == 0) {
    play_roulette_sound(ctx, base, kFullSpotSound);
    guest::store_u8(base, kFullSpotSoundFlag, 1);
  }
  release_spots(ctx, base, record, 0);
}

// ---- Chip rate: r4 = the spot, r5 = the hold counter index; writes +83.
PPC_FUNC_IMPL(__imp__sub_8244A6F0) {
  spot_at(base, r32(ctx.r4)).hold_counter = chip_rate(base, static_cast<int32_t>(r32(ctx.r5)));
}

// ---- Open a bet triple: r4 = the spot, r5 = the bettor's girl code. The
// player keeps adding to a current triple of her own; any other bettor, and
// the player after another bettor, gets a new triple on top.
PPC_FUNC_IMPL(__imp__sub_8244A760) {
  auto& e = spot_at(base, r32(ctx.r4));
  const auto bettor = static_cast<uint8_t>(ctx.r5);
  const uint8_t girl = roulette_playing_girl(ctx, base);
  bool fresh = false;
  // A new triple on top; refused on a spot whose 25 triples are in use.
  auto push = [&] {
    if (e.triple_count >= kSpotTriples) return;
    e.triple_count = e.triple_count + 1;
    e.edited_triple = e.edited_triple + 1;
    fresh = true;
  };
  if (e.triple_count == 0) {
    e.triple_count = 1;
    fresh = true;
  } else if (e.triples[e.edited_triple].bettor != bettor) {
    push();
  }
  if (e.triple_count != 0 && e.triples[e.edited_triple].bettor == bettor && bettor != girl) {
    push();
  }
  if (fresh) {
    e.growth_frames = 0;
    e.chips_added = 0;
    auto& t = e.triples[e.edited_triple];
    t.chips = 0;
    t.bettor = bettor;
    t.shown = 0;
  }
}

// ---- Grow the player's triple by one frame: r3 = the record, r4 = the
// spot. The growth is cut to the whole chips the table money buys.
PPC_FUNC_IMPL(__imp__sub_8244A868) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t spot = r32(ctx.r4);
  auto& e = spot_at(base, spot);
  uint8_t n = e.growth_frames;
  if (n == 0) e.chips_added = 0;
  n = static_cast<uint8_t>(n + 1);
  e.growth_frames = n;

  const auto from_rate = static_cast<uint8_t>(e.hold_counter * n);
  const uint8_t rate =
      chip_rate(base, static_cast<int32_t>(roulette_at(base, record).placement_rate.get()));
  uint8_t target = from_rate;
  int32_t add = 0;
  if (rate != 0) {
    target = static_cast<uint8_t>(rate * n);
    add = target - e.chips_added;
  }
  const int32_t money = table_money(base);
  const int32_t value = chip_value(base);
  if (money < static_cast<int32_t>(static_cast<uint32_t>(add) * static_cast<uint32_t>(value))) {
    add = guest::divw(money, value);
  }
  auto& t = e.triples[e.edited_triple];
  t.chips = static_cast<uint8_t>(t.chips + add);
  e.chips_added = target;
  if (n == 1) {
    e.chips_added = 0;
    e.spot_state = kSpotFirstChip;
  }
  ctx.r4 = spot;
  sub_8244ADD8(ctx, base);
}

// ---- Spot sum and the 100-chip cap: r4 = the spot. A spot that reaches
// 100 is closed and the excess comes off its last triple; a closed spot that
// falls below 100 is marked so that it is not cut again.
PPC_FUNC_IMPL(__imp__sub_8244ADD8) {
  auto& e = spot_at(base, r32(ctx.r4));
  const uint32_t count = std::min<uint32_t>(e.triple_count, kSpotTriples);
  uint8_t sum = 0;
  for (uint32_t t = 0; t < count; ++t) sum = static_cast<uint8_t>(sum + e.triples[t].chips);
  if (sum >= kSpotFull && e.spot_state != kSpotBelowFull) {
    auto& last = e.triples[count - 1];
    last.chips = static_cast<uint8_t>(last.chips - (sum - kSpotFull));
    e.spot_state = kSpotClosed;
    e.total_chips = kSpotFull;
    return;
  }
  e.total_chips = sum;
  if (e.spot_state == kSpotClosed) e.spot_state = kSpotBelowFull;
}

// ---- Release selected spots: r3 = the record, r4 = the mode (0..3). A
// released spot keeps state 5 when its +91 is set, else it goes idle.
PPC_FUNC_IMPL(__imp__sub_8244AE80) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t mode = r32(ctx.r4);
  if (mode > kLastReleaseMode) return;
  auto& r = roulette_at(base, record);
  const uint32_t selected_state = mode < 2 ? kSpotAdding : kSpotBelowFull;
  const bool keep_cursor = (mode & 1) == 0;
  for (uint32_t i = 0; i < kRouletteSpotCount; ++i) {
    auto& e = r.spots[i];
    if (e.spot_state != selected_state) continue;
    if (keep_cursor && i == r.selected_spot) continue;
    e.spot_state = e.byte91 != 0 ? kSpotReleasedKeep : kSpotIdle;
  }
}

// ---- Chip change of every spot: r3 = the record. Chips added and taken off
// this frame are noted on each spot, the player's as a money change; the chip
// sound plays at most every second frame while chips go on.
PPC_FUNC_IMPL(__imp__sub_8244AB78) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  const uint8_t girl = roulette_playing_girl(ctx, base);
  bool ready = guest::load_u8(base, kChipSoundReady) != 0;
  for (uint32_t i = 0; i < kRouletteSpotCount; ++i) {
    auto& e = r.spots[i];
    const auto& t = e.triples[e.edited_triple];
    const auto d = static_cast<int8_t>(t.chips - t.shown);
    const bool player = t.bettor == girl;
    e.round_flag78 = d > 0 ? static_cast<uint8_t>(d) : 0;
    e.round_flag79 = d < 0 ? static_cast<uint8_t>(-d) : 0;
    if (player) e.byte80 = static_cast<uint8_t>(-d);
    if (d > 0 && player && ready) {
      play_roulette_sound(ctx, base, kChipSound);
      ready = false;
      guest::store_u8(base, kChipSoundReady, 0);
    }
  }
  if (!ready) {
    r.chip_sound_counter = r.chip_sound_counter + 1;
    if (r.chip_sound_counter == kChipSoundFrames) {
      r.chip_sound_counter = 0;
      guest::store_u8(base, kChipSoundReady, 1);
    }
  }
}

// ---- Money update: r3 = the record. The cursor spot's chip change of the
// frame moves the table money (capped at 99,999,999), the money counter, the
// total stake and the player's chip delta.
PPC_FUNC_IMPL(__imp__sub_8244ACD0) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  auto& e = r.spots[r.selected_spot];
  const int32_t value = chip_value(base);
  const int32_t money = table_money(base);
  const auto change = static_cast<int8_t>(e.byte80);
  auto amount =
      static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(int32_t{change}));
  if (static_cast<int32_t>(static_cast<uint32_t>(money) + static_cast<uint32_t>(amount)) >
      kTableMoneyCap) {
    amount =
        static_cast<int32_t>(static_cast<uint32_t>(kTableMoneyCap) - static_cast<uint32_t>(money));
  }
  e.byte80 = 0;
  const auto now =
      static_cast<int32_t>(static_cast<uint32_t>(money) + static_cast<uint32_t>(amount));
  guest::store_u32(base, kCasinoTableMoney, static_cast<uint32_t>(now));

  ctx.r3 = kMoneyCounterRecord;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = kCounterFrames;
  sub_824704F8(ctx, base);
  guest::store_u64(base, kMoneyCounterRecord + kCounterChange, guest::sign_extend(amount));
  guest::store_u64(base, kMoneyCounterRecord + kCounterMoney, guest::sign_extend(now));
  if (guest::load_u32(base, kCounterDisplayOff) == 0) {
    guest::store_u64(base, kMoneyCounterRecord + kCounterShown, guest::sign_extend(now));
  }
  ctx.r3 = kMoneyCounterRecord;
  ctx.r4 = guest::sign_extend(amount);
  ctx.r5 = kCounterSoundFrames;
  sub_82470498(ctx, base);

  const uint32_t stake = guest::load_u32(base, kCasinoTotalStake);
  guest::store_u32(base, kCasinoTotalStake, stake - static_cast<uint32_t>(amount));
  r.chip_delta = static_cast<int32_t>(static_cast<uint32_t>(r.chip_delta.get()) +
                                      static_cast<uint32_t>(guest::divw(amount, value)));
}
