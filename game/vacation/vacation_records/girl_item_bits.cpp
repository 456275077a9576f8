// The location screen's entry continuation and the start of the vacation
// scene. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Continues a location screen's entry after its timeline track was started:
// r3, r4 = the entry's arguments.
PPC_FUNC_IMPL(__imp__sub_826CCCC0) { unbuilt_routine(ctx, base, 0x826CCCC0); }

// Starts the vacation scene: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826E48F8) { unbuilt_routine(ctx, base, 0x826E48F8); }
