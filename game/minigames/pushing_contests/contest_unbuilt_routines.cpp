// Routines of the pushing contest's per-player, platform, contact, computer
// and display code that the contest states call. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Both contestants to their start marks; f1 = the mark distance.
PPC_FUNC_IMPL(__imp__sub_8269F298) { unbuilt_routine(ctx, base, 0x8269F298); }
// The contest's own bout reset.
PPC_FUNC_IMPL(__imp__sub_8269F488) { unbuilt_routine(ctx, base, 0x8269F488); }
// The contest's 2D display.
PPC_FUNC_IMPL(__imp__sub_8269F5C8) { unbuilt_routine(ctx, base, 0x8269F5C8); }
// The computer opponent's frame.
PPC_FUNC_IMPL(__imp__sub_8269E930) { unbuilt_routine(ctx, base, 0x8269E930); }
