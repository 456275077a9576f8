// Dialogue system of the UI text layer.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Initialise the dialogue system.
PPC_FUNC_IMPL(__imp__sub_824D88E0) { velra::game::unbuilt_routine(ctx, base, 0x824D88E0); }
