// The roulette table's voice assets and talk scheduler. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = girl code: requests that girl's table voice assets.
PPC_FUNC_IMPL(__imp__sub_8244FA50) { velra::game::unbuilt_routine(ctx, base, 0x8244FA50); }

// The talk scheduler of the participants, once per frame.
PPC_FUNC_IMPL(__imp__sub_8244F810) { velra::game::unbuilt_routine(ctx, base, 0x8244F810); }
