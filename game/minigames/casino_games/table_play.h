// What the insurance phase and the seats' turns share: the calls that ask
// the seat under decision for its choice, start a display animation and say
// a comment, and the chip arithmetic of a seat. Both phases serve the seat at
// the current table position (+7500), one step a frame, and keep the seat's
// choice in its decision word (+1036), so that a computer choice drawn in one
// frame is acted on in the next.
#pragma once

#include <cstdint>

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/table_hands.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Selectors of the display animation a handle starts.
enum DisplaySelector : uint32_t {
  kShowDealtCard = 0,
  kShowSplitSlide = 1,
  kShowHoleCardTurn = 2,
  kShowScatter = 3,
  kShowFade = 4,
};

constexpr uint32_t kDealerPosition = 5;  // table position of the dealer's cards

// The option code of the hand under decision, kept at table +7508.
int32_t store_option(PPCContext& ctx, uint8_t* base, uint32_t table);

// The player's answer from the pad this frame (0 while none) or a computer
// character's choice.
int32_t player_decision(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat);
int32_t computer_decision(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat);

// Wrapping adds to a seat's chips, as the guest's 32-bit adds do.
inline void add_chips(CasinoSeat& seat, int32_t amount) {
  seat.chips =
      static_cast<int32_t>(static_cast<uint32_t>(seat.chips.get()) + static_cast<uint32_t>(amount));
}
inline void take_chips(CasinoSeat& seat, int32_t amount) {
  seat.chips =
      static_cast<int32_t>(static_cast<uint32_t>(seat.chips.get()) - static_cast<uint32_t>(amount));
}

}  // namespace velra::game::casino_games
