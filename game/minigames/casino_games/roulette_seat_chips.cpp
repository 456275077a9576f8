// The computer seats' chips on the roulette table. A seat that has opened a
// bet triple on a spot sees it grow by its chips per frame until the bet
// holds its planned size (or the spot is full); then its plan moves on. The
// stakes of the round are counted afresh every frame from the triples on the
// table.
#include "minigames/casino_games/roulette_betting.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

// ---- Seat chip growth: r3 = the roulette record. A bet whose spot has no
// triple of the seat's girl on top (the spot had no room for one) ends at
// once without touching the other bettors' chips.
PPC_FUNC_IMPL(__imp__sub_8244A968) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  for (uint32_t k = 0; k < kRouletteSeatCount; ++k) {
    auto& seat = r.seats[k];
    if (seat.placing != 1 || seat.seat_empty != 0) continue;
    if (seat.current_spot >= kRouletteSpotCount) continue;
    const uint32_t spot = spot_address(record, seat.current_spot);
    auto& e = r.spots[seat.current_spot];
    auto end_bet = [&] {
      e.spot_state = kSpotIdle;
      e.chips_added = 0;
      e.growth_frames = 0;
      seat.placing = 0;
      seat.plan_index = seat.plan_index + 1;
    };
    auto& t = e.triples[e.edited_triple];
    if (e.triple_count == 0 || t.bettor != seat.girl_code) {
      end_bet();
      continue;
    }
    uint8_t n = e.growth_frames;
    if (n == 0) e.chips_added = 0;
    n = static_cast<uint8_t>(n + 1);
    e.growth_frames = n;
    const auto held = static_cast<uint8_t>(seat.chips_per_frame * n);
    t.chips = static_cast<uint8_t>(t.chips + held - e.chips_added);
    e.chips_added = held;
    if (t.chips >= seat.target_chips || e.total_chips == kSpotFull) {
      t.chips = seat.target_chips;
      end_bet();
    }
    ctx.r4 = spot;
    sub_8244ADD8(ctx, base);
  }
}

// ---- Seat stakes: r3 = the roulette record. Every seated girl's stake of
// the round is the sum of her triples on all spots; triples of the player
// and of girls in no seat count for nobody.
PPC_FUNC_IMPL(__imp__sub_8244AA98) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  const uint8_t girl = roulette_playing_girl(ctx, base);
  for (auto& seat : r.seats) {
    if (seat.seat_empty == 0) seat.round_stake = 0;
  }
  for (const auto& e : r.spots) {
    const uint32_t count = e.triple_count < kSpotTriples ? e.triple_count : kSpotTriples;
    for (uint32_t t = 0; t < count; ++t) {
      const BetTriple& triple = e.triples[t];
      if (triple.bettor == girl) continue;
      for (auto& seat : r.seats) {
        if (seat.girl_code != triple.bettor) continue;
        seat.round_stake = static_cast<int16_t>(seat.round_stake.get() + triple.chips);
        break;
      }
    }
  }
}
