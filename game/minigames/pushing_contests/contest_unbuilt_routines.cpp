// Routines of the pushing contest's per-player, platform, contact, computer
// and display code that the contest states call. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Pad input update of contestant r4.
PPC_FUNC_IMPL(__imp__sub_8269D6D0) { unbuilt_routine(ctx, base, 0x8269D6D0); }
// Floating platform update; r4 = sound enable.
PPC_FUNC_IMPL(__imp__sub_8269B9C8) { unbuilt_routine(ctx, base, 0x8269B9C8); }
// Contestant step of contestant r4.
PPC_FUNC_IMPL(__imp__sub_8269BF60) { unbuilt_routine(ctx, base, 0x8269BF60); }
// Move start: contestant r4, move r5.
PPC_FUNC_IMPL(__imp__sub_8269DAD0) { unbuilt_routine(ctx, base, 0x8269DAD0); }
// Random move of group r5 for contestant r4, avoiding move r6; 0 until built.
PPC_FUNC_IMPL(__imp__sub_8269DE38) { unbuilt_routine_result(ctx, base, 0x8269DE38, 0); }
// Move chaining of contestant r4.
PPC_FUNC_IMPL(__imp__sub_8269E878) { unbuilt_routine(ctx, base, 0x8269E878); }
// Closing pose of the match winner r4.
PPC_FUNC_IMPL(__imp__sub_8269DC08) { unbuilt_routine(ctx, base, 0x8269DC08); }
// Human move choice of contestant r4.
PPC_FUNC_IMPL(__imp__sub_8269E118) { unbuilt_routine(ctx, base, 0x8269E118); }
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
