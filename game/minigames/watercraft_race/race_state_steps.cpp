// Race set-up and per-update steps of the race state. Not translated yet:
// they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Race set-up step after the rider records.
PPC_FUNC_IMPL(__imp__sub_82642D08) { velra::game::unbuilt_routine(ctx, base, 0x82642D08); }

// Clears the rider records and fills the pose value table.
PPC_FUNC_IMPL(__imp__sub_82642F28) { velra::game::unbuilt_routine(ctx, base, 0x82642F28); }
