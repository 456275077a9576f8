// The minigame frame services the casino tables use: the step list, the
// dialogue window and the money counter record. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = StepList, r4 = step number: lists the step in the first free slot.
PPC_FUNC_IMPL(__imp__sub_8246F880) { velra::game::unbuilt_routine(ctx, base, 0x8246F880); }

// Opens the minigame dialogue window.
PPC_FUNC_IMPL(__imp__sub_8246FA50) { velra::game::unbuilt_routine(ctx, base, 0x8246FA50); }

// r3 = text: shows a line in the dialogue window.
PPC_FUNC_IMPL(__imp__sub_8246FB60) { velra::game::unbuilt_routine(ctx, base, 0x8246FB60); }

// The dialogue window's per-frame drawing.
PPC_FUNC_IMPL(__imp__sub_8246FBC0) { velra::game::unbuilt_routine(ctx, base, 0x8246FBC0); }

// r3 = money counter record, r4 = amount: restarts the counter at the amount.
PPC_FUNC_IMPL(__imp__sub_8246FD18) { velra::game::unbuilt_routine(ctx, base, 0x8246FD18); }

// r3 = money counter record: starts the counter once per reset.
PPC_FUNC_IMPL(__imp__sub_82470418) { velra::game::unbuilt_routine(ctx, base, 0x82470418); }

// r3 = money counter record, r4 = change kind, r5, r6 = amounts, r7 = frames.
PPC_FUNC_IMPL(__imp__sub_824704F8) { velra::game::unbuilt_routine(ctx, base, 0x824704F8); }
