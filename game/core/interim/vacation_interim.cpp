// Interim forms of routines of the vacation mode needed by the core system
// services; their owner replaces each block.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_826ED030: new-game defaults of a GameStateBlock (interim) ----
// r3 = the 13,816-byte block. Not built yet: the block is left as it is.
PPC_FUNC_IMPL(__imp__sub_826ED030) { velra::game::unbuilt_routine(ctx, base, 0x826ED030); }

// ---- sub_826ED760: rebuild of the vacation tables after a load (interim) ----
// No arguments. Not built yet: the working tables are left as they are.
PPC_FUNC_IMPL(__imp__sub_826ED760) { velra::game::unbuilt_routine(ctx, base, 0x826ED760); }
