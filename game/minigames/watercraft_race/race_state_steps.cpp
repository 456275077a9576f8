// Race set-up and per-update steps of the race state. Not translated yet:
// they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Race start route set-up.
PPC_FUNC_IMPL(__imp__sub_82638C00) { velra::game::unbuilt_routine(ctx, base, 0x82638C00); }

// Race set-up step after the rider records.
PPC_FUNC_IMPL(__imp__sub_82642D08) { velra::game::unbuilt_routine(ctx, base, 0x82642D08); }

// Clears the rider records and fills the pose value table.
PPC_FUNC_IMPL(__imp__sub_82642F28) { velra::game::unbuilt_routine(ctx, base, 0x82642F28); }

// Course-object step of the physics worker: r3 = RaceStatusBlock.
PPC_FUNC_IMPL(__imp__sub_82647F98) { velra::game::unbuilt_routine(ctx, base, 0x82647F98); }

// Course sample points of the status block r3, at race set-up.
PPC_FUNC_IMPL(__imp__sub_826479F0) { velra::game::unbuilt_routine(ctx, base, 0x826479F0); }

// Course markers of the status block r3, at race set-up.
PPC_FUNC_IMPL(__imp__sub_82647878) { velra::game::unbuilt_routine(ctx, base, 0x82647878); }
