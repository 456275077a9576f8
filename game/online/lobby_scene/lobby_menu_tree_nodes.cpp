// The lobby menu tree's node routines and its flag block. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Menu tree root set-up: r3 = the root; also the chat window's and the name
// tags' start values.
PPC_FUNC_IMPL(__imp__sub_8258A6D8) { unbuilt_routine(ctx, base, 0x8258A6D8); }
// Frame step of the lobby menu flag block: r3 = the block.
PPC_FUNC_IMPL(__imp__sub_8258B720) { unbuilt_routine(ctx, base, 0x8258B720); }
