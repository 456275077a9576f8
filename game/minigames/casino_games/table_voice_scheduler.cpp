// The roulette table's voice assets and talk scheduler. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The talk scheduler of the participants, once per frame.
PPC_FUNC_IMPL(__imp__sub_8244F810) { velra::game::unbuilt_routine(ctx, base, 0x8244F810); }
