// The change display of a counter slot and the close of the vacation
// screens' state on exit. Not translated yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts the change display of the counter slot at r3.
PPC_FUNC_IMPL(__imp__sub_826E37E0) { velra::game::unbuilt_routine(ctx, base, 0x826E37E0); }

// Closes the vacation mode's remaining screen state on exit.
PPC_FUNC_IMPL(__imp__sub_826E3980) { velra::game::unbuilt_routine(ctx, base, 0x826E3980); }
