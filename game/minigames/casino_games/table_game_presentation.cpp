// The roulette layout's frame, called by the roulette scene's update: the
// seat of each character code at the table, the settlement flight, then the
// chips and labels of the frame.
#include <cstdint>

#include "minigames/casino_games/roulette_settlement.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

// No arguments. Codes 0-7 in the round's four seats map to their seat (255
// for a code not seated); an empty seat (254) and other codes map nothing.
PPC_FUNC_IMPL(__imp__sub_824544E0) {
  constexpr uint32_t kCodes = 8;
  guest::fill_guest(base, kSeatCodeMap, 0xFF, kCodes);
  const RouletteRound& round = roulette_round(base);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t code = round.seat_codes[i];
    if (code < kCodes) guest::store_u8(base, kSeatCodeMap + code, static_cast<uint8_t>(i));
  }
  sub_82453140(ctx, base);
  sub_82453A38(ctx, base);
}
