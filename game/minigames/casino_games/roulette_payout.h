// Roulette payout: the seat settlement that follows the payouts of a spin.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

// Settles the three computer seats of the record after the payouts: each
// seat's chips paid this round (+16) become its gross payout (+18), +16
// becomes the round's net result (payout minus stake, 16-bit) and the
// balance grows by it. Seats are settled whether or not a girl sits there.
void settle_roulette_seats(uint8_t* base, uint32_t record);

}  // namespace velra::game::casino_games
