// The roulette's input flags, not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Copies six pressed-button bits of the player's pad into the flag
// bytes 0x832D47D2..0x832D47D7; no arguments.
PPC_FUNC_IMPL(__imp__sub_8244FDA0) { velra::game::unbuilt_routine(ctx, base, 0x8244FDA0); }

// ---- Copies six held-button bits of the player's pad into the flag bytes
// 0x832D47CC..0x832D47D1; no arguments.
PPC_FUNC_IMPL(__imp__sub_8244FEB0) { velra::game::unbuilt_routine(ctx, base, 0x8244FEB0); }
