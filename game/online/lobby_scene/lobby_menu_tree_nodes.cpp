// The lobby menu tree's node routines. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Menu tree root set-up: r3 = the root; also the chat window's and the name
// tags' start values.
PPC_FUNC_IMPL(__imp__sub_8258A6D8) { unbuilt_routine(ctx, base, 0x8258A6D8); }
