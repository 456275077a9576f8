// Scene-timeline player services of the scene camera block.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82418AA8) { velra::game::unbuilt_routine(ctx, base, 0x82418AA8); }
PPC_FUNC_IMPL(__imp__sub_82418C88) { velra::game::unbuilt_routine(ctx, base, 0x82418C88); }
// Evaluates a camera track slot into the player: r3 = player, r4 = slot.
PPC_FUNC_IMPL(__imp__sub_824187E0) { velra::game::unbuilt_routine(ctx, base, 0x824187E0); }
// Resets the framing state of a slot to its defaults: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241ABD8) { velra::game::unbuilt_routine(ctx, base, 0x8241ABD8); }
// Prepares a slot before its ticks: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82421118) { velra::game::unbuilt_routine(ctx, base, 0x82421118); }
// Evaluates a slot's camera and motion tracks once and applies them: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82421680) { velra::game::unbuilt_routine(ctx, base, 0x82421680); }
