// The minigames' money counter display (record 0x83AB38C0), not translated
// yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Start a counter change: r3 = the counter record, r4 = the change kind,
// r5, r6 = amounts, r7 = frames.
PPC_FUNC_IMPL(__imp__sub_824704F8) { velra::game::unbuilt_routine(ctx, base, 0x824704F8); }

// ---- Counting sound of a change: r3 = the counter record, r4 = the signed
// amount of the change.
PPC_FUNC_IMPL(__imp__sub_82470498) { velra::game::unbuilt_routine(ctx, base, 0x82470498); }
