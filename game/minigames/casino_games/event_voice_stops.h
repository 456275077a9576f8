// Stopping every playing voice of one sound event: the casino's tables end
// their looping sounds this way (the roulette ball's roll, the slot payout).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Finds the cue of `event` in the sound manager's event table and, for each
// sound group playing that cue whose state word is above `level` (unsigned,
// so a group without a state yet counts as above), stops each of its voices
// with mode `level` and sets its state word to `level`. Nothing happens when
// the event is not in the table.
void stop_event_voices(PPCContext& ctx, uint8_t* base, uint32_t event, int32_t level);

}  // namespace velra::game::casino_games
