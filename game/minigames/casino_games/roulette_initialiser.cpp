// The roulette's state 0: each opening of the table resets the record, the
// input flags, the chip piles and chip drops, the round bytes, the step list,
// the money counter, the seats' plans and round fields, the bet cursor and
// the table camera, then hands over to the preparation (state 2).
#include <algorithm>

#include "minigames/casino_games/roulette_resets.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace rl = velra::game::casino_games::roulette;
using guest::r32;

// Input flag bytes and hold counters, nine words from 0x832D47CC.
constexpr uint32_t kInputWords = 9;
constexpr uint32_t kInputFlagBytes = 12;

// The chip drop array ends at its own count word: 56 records fit before it.
constexpr int32_t kChipDropRoom =
    static_cast<int32_t>((cg::kChipDropCount - cg::kChipDrops) / cg::kChipDropSize);

constexpr uint32_t kPileBytes = cg::kRouletteSpotCount * cg::kBetChipPileSize;  // 324,480
constexpr uint32_t kWinMarkerActive = cg::kWinMarker + 49;
constexpr uint32_t kCaptionDone = cg::kCaptionRecord + 1;
constexpr uint32_t kChipShowStep = cg::kChipShowRecord + 1;
constexpr uint32_t kChipShowByte4 = cg::kChipShowRecord + 4;

// Money counter record 0x83AB38C0 and the first HUD money counter entry.
constexpr uint32_t kHudCounterBusy = 0x8397564C;
constexpr uint32_t kCounterFrames = 20;

void clear_spot(cg::RouletteBetSpot& spot) {
  for (cg::BetTriple& t : spot.triples) {
    t.bettor = cg::kNoBettor;
    t.chips = 0;  // the shown count is kept
  }
  spot.triple_count = 0;
  spot.total_chips = 0;
  spot.chips_added = 0;
  spot.round_flag78 = 0;
  spot.round_flag79 = 0;
  spot.byte80 = 0;
  spot.growth_frames = 0;  // the payout multiplier is kept
  spot.hold_counter = 0;
  spot.edited_triple = 0;
  std::fill(std::begin(spot.bytes85), std::end(spot.bytes85), 255);
  std::fill(std::begin(spot.bytes88), std::end(spot.bytes88), 254);
  spot.byte91 = 0;
  spot.spot_state = cg::kSpotOpen;
}

void clear_piles(uint8_t* base) {
  guest::fill_guest(base, cg::kBetChipPiles, 0, kPileBytes);
  guest::store_u8(base, cg::kPileState, 0);
  guest::store_u16(base, cg::kSweepCounter, 0);
}

// The money counter restarts at the table money m and takes a change of kind 0.
void restart_money_counter(PPCContext& ctx, uint8_t* base, int32_t m) {
  const uint32_t c = cg::kMoneyCounterRecord;
  const uint64_t amount = guest::sign_extend(m);
  guest::store_u32(base, c + 0, 0);
  guest::store_u32(base, c + 4, 0);
  guest::store_u8(base, c + 16, 0);
  guest::store_u16(base, c + 8, 800);
  guest::store_u16(base, c + 10, 400);
  guest::store_u32(base, c + 12, 1);
  for (uint32_t at : {48u, 40u, 72u, 80u, 24u}) guest::store_u64(base, c + at, 0);
  guest::store_u8(base, c + 64, 0);
  guest::store_u64(base, c + 32, amount);
  if (guest::load_u32(base, kHudCounterBusy) == 0) guest::store_u64(base, c + 56, amount);
  ctx.r3 = amount;
  ctx.r4 = 0;
  sub_826CDE68(ctx, base);
  ctx.r3 = c;
  sub_82470418(ctx, base);
  ctx.r3 = c;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = kCounterFrames;
  sub_824704F8(ctx, base);
}

}  // namespace

// ---- Roulette state 0: r3 = RouletteRecord. Resets the table and sets
// state 2 and round phase 0; r3 = 0 (the casino stays in the roulette).
PPC_FUNC_IMPL(__imp__sub_82447D30) {
  const uint32_t record = r32(ctx.r3);

  guest::fill_guest(base, cg::kRouletteInputFlags, 0, 4 * kInputWords);
  guest::fill_guest(base, cg::kRouletteInputFlags, 0, kInputFlagBytes);

  for (cg::RouletteBetSpot& spot : cg::roulette_at(base, record).spots) clear_spot(spot);

  // A count beyond the array's room would reset records over the count word
  // and the data after it: only the records that exist are reset.
  const int32_t count =
      std::min(static_cast<int32_t>(guest::load_u32(base, cg::kChipDropCount)), kChipDropRoom);
  for (int32_t k = 0; k < count; ++k) {
    ctx.r3 = cg::kChipDrops + cg::kChipDropSize * static_cast<uint32_t>(k);
    sub_82445E60(ctx, base);
  }

  guest::store_u8(base, kWinMarkerActive, 0);
  guest::fill_guest(base, cg::kBetChipPiles, 0, kPileBytes);

  guest::store_u32(base, cg::kChipShowRecord, 0);
  guest::store_u8(base, cg::kPileState, 0);
  guest::store_u16(base, cg::kSweepCounter, 0);
  rl::reset_round_bytes(base);
  guest::store_u8(base, cg::kCaptionRecord, 1);
  guest::store_u8(base, kCaptionDone, 0);
  guest::store_u8(base, kChipShowStep, 9);
  guest::store_u8(base, kChipShowByte4, 0);

  rl::reset_step_list(base);
  restart_money_counter(ctx, base, static_cast<int32_t>(guest::load_u32(base, rl::kTableMoney)));
  clear_piles(base);

  cg::RouletteRecord& r = cg::roulette_at(base, record);
  for (auto& plan : r.plans)
    for (cg::PlanEntry& e : plan) e = {254, 254, 254};
  for (cg::PlanEntry& e : r.previous_first) e = {254, 254, 254};
  for (cg::RouletteSeat& seat : r.seats) {
    seat.cleared0 = 0;
    seat.cycle_counter = 0;
    seat.act_frame = 0;
    seat.target_chips = 0;
    seat.chips_per_frame = 0;
    seat.acting = 0;
    seat.placing = 0;
    seat.round_result = 0;
    seat.round_payout = 0;
    seat.round_stake = 0;
    seat.cycle_running = 0;
    seat.cleared40 = 0;
    seat.cleared42 = 0;
  }
  std::fill(std::begin(r.bytes19244), std::end(r.bytes19244), 127);
  r.byte19252 = 0;
  r.byte19253 = 0;
  r.byte19254 = 1;
  if (r.presentation != 0) {
    r.presentation = 0;
    r.mode_changed = 1;
  }
  r.chip_delta = 0;
  r.winning_pocket = 0;
  r.selected_spot = 0;
  rl::reset_bet_cursor(base);
  r.prompt_choice = 0;

  rl::reset_table_camera(base);

  r.chip_sound_counter = 0;
  r.computer_started = 0;
  r.computer_allowed = 1;
  r.word19324 = 0;
  r.prompt_item = 0;
  r.state = cg::kRoulettePrepare;
  r.placement_rate = 6;
  r.phase = 0;
  guest::store_u32(base, cg::kCasinoWinnings, 0);
  guest::store_u32(base, cg::kCasinoTotalStake, 0);
  guest::store_u8(base, rl::kFullSpotSound, 0);
  ctx.r3 = 0;
}
