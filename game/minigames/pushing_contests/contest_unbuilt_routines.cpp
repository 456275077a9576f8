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
// Ring clamp of contestant r4.
PPC_FUNC_IMPL(__imp__sub_8269D430) { unbuilt_routine(ctx, base, 0x8269D430); }
// Target heading of contestant r4.
PPC_FUNC_IMPL(__imp__sub_8269E560) { unbuilt_routine(ctx, base, 0x8269E560); }
// One turn step from angle r4 toward r5; until built the angle stays.
PPC_FUNC_IMPL(__imp__sub_8269E7F0) { unbuilt_routine_result(ctx, base, 0x8269E7F0, ctx.r4); }
// One contact step of both contestants.
PPC_FUNC_IMPL(__imp__sub_8269C4C8) { unbuilt_routine(ctx, base, 0x8269C4C8); }
// The computer opponent's frame.
PPC_FUNC_IMPL(__imp__sub_8269E930) { unbuilt_routine(ctx, base, 0x8269E930); }
