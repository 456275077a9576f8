// The finished flags of a decoder instance's data channels. Not built yet:
// each reports its call and does nothing; the read answers 0 (not
// finished).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Finished flag of channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D28B0) { unbuilt_routine_result(ctx, base, 0x829D28B0, 0); }
// Finished flag of channel r4 of the instance r3 = r5.
PPC_FUNC_IMPL(__imp__sub_829D2898) { unbuilt_routine(ctx, base, 0x829D2898); }
