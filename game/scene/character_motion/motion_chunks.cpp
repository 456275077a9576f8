// Data chunks of a character's motions. Not translated yet: the lookup reports
// its call and answers that the motion has no chunk of the kind asked for.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// First chunk of kind r5 in the data of motion r4 (8192 and up: the second
// bank) of character r3; r3 = its address, 0 when the motion or the chunk is
// absent.
PPC_FUNC_IMPL(__imp__sub_82511AB8) { unbuilt_routine_result(ctx, base, 0x82511AB8, 0); }
