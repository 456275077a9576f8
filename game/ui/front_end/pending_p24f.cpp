// Routines of the interpreter that the thread field commands call and that
// are not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Selects side fiber set r3 (0 the standard list, 1 the race side fiber).
PPC_FUNC_IMPL(__imp__sub_824C04D0) { velra::game::unbuilt_routine(ctx, base, 0x824C04D0); }
// Scene start-up of the thread in r3.
PPC_FUNC_IMPL(__imp__sub_824B8D58) { velra::game::unbuilt_routine(ctx, base, 0x824B8D58); }
// Scene start-up follow-up (no arguments).
PPC_FUNC_IMPL(__imp__sub_824C0108) { velra::game::unbuilt_routine(ctx, base, 0x824C0108); }
