// Payout of one winning roulette spot. This is the only place where the
// player's winnings word of the casino block grows (the port's winnings
// multiplier wraps it and compares the word around each call); the chips of
// the computer seats are credited to their round payout.
#include "minigames/casino_games/roulette_payout.h"

#include <algorithm>
#include <cstdint>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_record.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

void settle_roulette_seats(uint8_t* base, uint32_t record) {
  RouletteRecord& r = roulette_at(base, record);
  for (RouletteSeat& seat : r.seats) {
    const int16_t paid = seat.round_result.get();
    const auto net = static_cast<int16_t>(paid - seat.round_stake.get());
    seat.round_payout = paid;
    seat.round_result = net;
    seat.balance = static_cast<int32_t>(static_cast<uint32_t>(seat.balance.get()) +
                                        static_cast<uint32_t>(int32_t{net}));
  }
}

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Pays spot r4 (low byte) of the record in r3: each triple pays its chips
// times the spot's multiplier (stake included). The player's triples add the
// money to the winnings word (32-bit, wrapping) and the chips to the chip
// result +19268; a seat's triples go to the first seat holding the bettor's
// girl code. The triple count is re-read after every triple and never taken
// past the spot's 25 triples; a bettor who is neither the player nor a seat
// girl is not paid.
PPC_FUNC_IMPL(__imp__sub_8244B348) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t spot = static_cast<uint8_t>(ctx.r4);
  sub_82447620(ctx, base);
  const auto player = static_cast<uint8_t>(ctx.r3);
  RouletteRecord& r = roulette_at(base, record);
  const RouletteBetSpot& e = r.spots[spot];
  CasinoBlock& block = casino_block(base);
  for (uint32_t k = 0; k < std::min<uint32_t>(e.triple_count, kSpotTriples); ++k) {
    const BetTriple& t = e.triples[k];
    const uint32_t chips = uint32_t{t.chips} * e.multiplier;
    if (t.bettor == player) {
      const uint32_t money = chips * static_cast<uint32_t>(block.chip_value.get());
      block.winnings = static_cast<int32_t>(static_cast<uint32_t>(block.winnings.get()) + money);
      r.chip_result = static_cast<int32_t>(static_cast<uint32_t>(r.chip_result.get()) + chips);
      continue;
    }
    for (RouletteSeat& seat : r.seats) {
      if (seat.girl_code != t.bettor) continue;
      seat.round_result =
          static_cast<int16_t>(seat.round_result.get() + static_cast<int32_t>(chips));
      break;
    }
  }
}
