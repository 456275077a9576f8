// Option menu steps the online menu callbacks call. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Steps the menu open/close counter.
PPC_FUNC_IMPL(__imp__sub_824CB8B0) { velra::game::unbuilt_routine(ctx, base, 0x824CB8B0); }
// Per-frame step of the option menu at 0x833BB2B8; r4 = selection key.
PPC_FUNC_IMPL(__imp__sub_824CFA30) { velra::game::unbuilt_routine(ctx, base, 0x824CFA30); }
