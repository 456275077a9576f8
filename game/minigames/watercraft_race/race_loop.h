// The race loop fiber's pass: everything the race does on the main thread in
// one update, apart from the yield that ends it.
#pragma once

#include "velra_pch.h"

namespace velra::game::watercraft {

// A pending restart first, then the hand-over, the racer states, management,
// the racer and rider updates, the effects, the standings, the camera block,
// the events, the pad vibration and the HUD values.
void race_loop_pass(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::watercraft
