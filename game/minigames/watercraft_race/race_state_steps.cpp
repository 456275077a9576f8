// Race set-up and per-update steps of the race state. Not translated yet:
// they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Race start route set-up.
PPC_FUNC_IMPL(__imp__sub_82638C00) { velra::game::unbuilt_routine(ctx, base, 0x82638C00); }

// State-entry actions: r3 = RaceSlot, r4 = the state just entered.
PPC_FUNC_IMPL(__imp__sub_826412A8) { velra::game::unbuilt_routine(ctx, base, 0x826412A8); }

// Race set-up: status, object and course records.
PPC_FUNC_IMPL(__imp__sub_82645260) { velra::game::unbuilt_routine(ctx, base, 0x82645260); }

// Race step after the rider update.
PPC_FUNC_IMPL(__imp__sub_8263B1A0) { velra::game::unbuilt_routine(ctx, base, 0x8263B1A0); }

// Race step after the standings.
PPC_FUNC_IMPL(__imp__sub_82647410) { velra::game::unbuilt_routine(ctx, base, 0x82647410); }

// Standings step of the retirement.
PPC_FUNC_IMPL(__imp__sub_826474C8) { velra::game::unbuilt_routine(ctx, base, 0x826474C8); }

// Course-object step of the physics worker: r3 = RaceStatusBlock.
PPC_FUNC_IMPL(__imp__sub_82647F98) { velra::game::unbuilt_routine(ctx, base, 0x82647F98); }
