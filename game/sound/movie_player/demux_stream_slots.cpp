// The stream-slot table of a decoder instance's demultiplexer. Not built
// yet: it reports its call, binds nothing and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Binds the stream id r4 of the instance r3 to the buffer object r5 with the
// function r6 and its user word r7.
PPC_FUNC_IMPL(__imp__sub_829CB448) { unbuilt_routine_result(ctx, base, 0x829CB448, 0); }
