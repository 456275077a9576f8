// The roulette's payout stacks, built once when the settlement flight is
// over: the player's winnings first, then those of the seats that were paid,
// one stack per started hundred chips beside the result spot, at most 56 in
// all. A stack that comes down next to a winning spot's pile stands on top
// of it. The winning spots are also copied for the presentation.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/chip_drop.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::store_u32;
using namespace velra::game::casino_games;

constexpr uint32_t kSettledFrames = kChipDropCount + 4, kPayoutFrames = kChipDropCount + 8;
// The presentation's copy of the winning spots.
constexpr uint32_t kShownCount = 0x83DC94C8, kShownSpots = 0x83DC94CC, kShownResult = 0x83DC94E0;
constexpr uint32_t kStackOffsets = 0x82289980;  // 16-byte {x, y, z, w} per stack
constexpr uint32_t kChipHeight = 0x82289970;
constexpr uint32_t kNearSpot = 0x821CE4D0;
constexpr uint32_t kPileLift = 0x821CB0B4;
constexpr int32_t kChipsPerStack = 100;

uint32_t chip_drop(uint32_t i) { return kChipDrops + kChipDropSize * i; }

// Stacks for a payout of `chips` (positive): one per started hundred.
int32_t stacks_for(int32_t chips) { return (chips - 1) / kChipsPerStack + 1; }

class StackBuilder {
 public:
  StackBuilder(PPCContext& ctx, uint8_t* base, uint32_t spot, uint32_t winners)
      : ctx_(ctx), base_(base), spot_(spot), winners_(winners) {}

  // Adds `stacks` stacks of `chips` each for `owner`, as many as the 56 left
  // room for.
  void add(uint32_t owner, int32_t stacks, int32_t chips) {
    const auto end =
        static_cast<uint32_t>(std::min<int64_t>(int64_t{count_} + stacks, kPayoutStackCapacity));
    for (; count_ < end; ++count_) build(count_, owner, chips);
  }
  uint32_t count() const { return count_; }

 private:
  void build(uint32_t i, uint32_t owner, int32_t chips) {
    const uint32_t at = spot_position(spot_), offset = kStackOffsets + 16 * i;
    float p[4];
    for (uint32_t l = 0; l < 4; ++l)
      p[l] = load_f32(base_, at + 4 * l) + load_f32(base_, offset + 4 * l);
    const float near = load_f32(base_, kNearSpot);
    const RouletteRound& round = roulette_round(base_);
    for (uint32_t j = 0; j < winners_; ++j) {
      const uint32_t w = round.winning_spots[j];
      if (w >= kRouletteSpotCount) continue;  // no pile past the layout
      const uint32_t q = spot_position(w);
      const float qx = load_f32(base_, q), qy = load_f32(base_, q + 4), qz = load_f32(base_, q + 8);
      if (std::fabs(p[0] - qx) < near && std::fabs(p[1] - qy) < near &&
          std::fabs(p[2] - qz) < near) {
        const auto n = static_cast<float>(bet_chip_pile(base_, w).count.get());
        p[1] = n * load_f32(base_, kChipHeight) + qy + load_f32(base_, kPileLift);
        break;
      }
    }
    ctx_.r3 = chip_drop(i);
    ctx_.r4 = owner;
    ctx_.r5 = guest::sign_extend(chips);
    for (uint32_t l = 0; l < 4; ++l) guest::v128_set_element(ctx_.v[1], l, p[l]);
    sub_82445F58(ctx_, base_);
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t spot_, winners_;
  uint32_t count_ = 0;
};

}  // namespace

// Rebuilds all payout stacks; no arguments. The winning list is read up to
// its 17 places whatever its count says, and a result spot past the layout
// (which has no position) builds no stack.
PPC_FUNC_IMPL(__imp__sub_824534A8) {
  store_u32(base, kChipDropCount, 0);
  store_u32(base, kSettledFrames, 0);
  store_u32(base, kPayoutFrames, 0);
  for (uint32_t i = 0; i < kPayoutStackCapacity; ++i) {
    ctx.r3 = chip_drop(i);
    sub_82445E60(ctx, base);
  }
  const RouletteRound& round = roulette_round(base);
  const uint32_t spot = round.result_spot;
  const uint32_t winners = std::min<uint32_t>(round.winning_count, kWinningSpotCapacity);
  store_u32(base, kShownResult, spot);
  for (uint32_t j = 0; j < winners; ++j)
    guest::store_u8(base, kShownSpots + j, round.winning_spots[j]);
  store_u32(base, kShownCount, winners);
  if (spot >= kRouletteSpotCount) return;

  StackBuilder stacks(ctx, base, spot, winners);
  const CasinoBlock& block = casino_block(base);
  const int32_t value = block.chip_value.get();
  const int32_t chips = value == 0 ? 0 : guest::divw(block.winnings.get(), value);
  if (chips > 0) {
    sub_82447620(ctx, base);
    const uint32_t owner = guest::r32(ctx.r3);
    const int32_t s = stacks_for(chips);
    stacks.add(owner, s, chips / s);
  }
  for (const RouletteSeat& seat : roulette_at(base, kRouletteRecord).seats) {
    const int32_t paid = seat.round_payout.get();
    if (seat.seat_empty != 0 || paid <= 0) continue;
    const int32_t t = stacks_for(paid);
    stacks.add(seat.girl_code, t, paid / t);
  }
  store_u32(base, kChipDropCount, stacks.count());
}
