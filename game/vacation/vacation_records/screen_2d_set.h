// The vacation screens' 2-D set in resource slot 25. Main thread only, inside
// a script fiber (the reload waits frame by frame).
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// Gives up slot 25's old buffer, assigns the screen buffer, loads the slot's
// current set into it and registers it; returns once it is loaded.
void reload_screen_2d_set(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::vacation
