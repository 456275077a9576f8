// The two halves of the race start-up around its waits for the asset
// streaming and the intro.
#pragma once

#include "velra_pch.h"

namespace velra::game::watercraft {

// Participants (all four in mode 0 or with the fixed cast), the minigame
// entry, the character records and the riders' item ids and sound sets.
void prepare_participants(PPCContext& ctx, uint8_t* base);

// After the intro: the local racer, the racers and their physics commands,
// the rider and course set-up, the race records, the race fibers, the HUD
// window and the vibration and text state.
void set_up_race(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::watercraft
