// State handlers of the conversation that the controller dispatches to, its
// hand-over to follow-up scenes and the rebuild of the relation meter.
// Not translated yet: each reports its call and changes nothing; a state
// handler answers the state it serves, so the controller stays there.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Lines playing: r3 = 1 while lines play, 2 to branch, 3 after the last line.
PPC_FUNC_IMPL(__imp__sub_826BDA20) { unbuilt_routine_result(ctx, base, 0x826BDA20, 1); }

// Talk mode 2's lines before the question: r3 = 6, or 7 once it is asked.
PPC_FUNC_IMPL(__imp__sub_826BD5D0) { unbuilt_routine_result(ctx, base, 0x826BD5D0, 6); }

// Follow-up wait: r3 = 9 while the follow-up scene runs, then 1.
PPC_FUNC_IMPL(__imp__sub_826BD040) { unbuilt_routine_result(ctx, base, 0x826BD040, 9); }

// Hands the conversation over to a follow-up scene (state 9).
PPC_FUNC_IMPL(__imp__sub_826BCBC8) { unbuilt_routine(ctx, base, 0x826BCBC8); }

// Starts the visited girl's follow-up scene.
PPC_FUNC_IMPL(__imp__sub_826BCAE0) { unbuilt_routine(ctx, base, 0x826BCAE0); }

// Sets up the follow-up of a gift talk.
PPC_FUNC_IMPL(__imp__sub_826BEED8) { unbuilt_routine(ctx, base, 0x826BEED8); }

// Rebuilds the five relation meter markers for the relation byte at r3 (0:
// the conversation's shown relation).
PPC_FUNC_IMPL(__imp__sub_826BF6F8) { unbuilt_routine(ctx, base, 0x826BF6F8); }
