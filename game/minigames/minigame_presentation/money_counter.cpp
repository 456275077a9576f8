// Changes of the minigame money counter record.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = counter record, r4 = change kind, r5, r6 = amounts, r7 = frames.
PPC_FUNC_IMPL(__imp__sub_824704F8) { velra::game::unbuilt_routine(ctx, base, 0x824704F8); }
// r3 = counter record, r4 = amount of the change; the counter sound.
PPC_FUNC_IMPL(__imp__sub_82470498) { velra::game::unbuilt_routine(ctx, base, 0x82470498); }
// Shows the counter r3 once per reset.
PPC_FUNC_IMPL(__imp__sub_82470418) { velra::game::unbuilt_routine(ctx, base, 0x82470418); }
