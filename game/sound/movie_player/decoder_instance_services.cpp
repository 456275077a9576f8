// Services of the decoder instance that its creation, re-initialisation and
// a movie's start and decoder set-up reach: the rebuild in place, the header chunk's hand-over and
// the work test of the decoding step. Not built yet: each reports its call and does nothing; those
// whose answer is read answer 0, the work test 1 (no work pending).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Rebuilds the instance r3 in place: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829C39D8) { unbuilt_routine_result(ctx, base, 0x829C39D8, 0); }
// Hands the inner chunk of the handle r3's header chunk to its video output.
PPC_FUNC_IMPL(__imp__sub_829C1A60) { unbuilt_routine(ctx, base, 0x829C1A60); }
// 0 while the instance r3 (states 1 to 4) has work pending, else 1.
PPC_FUNC_IMPL(__imp__sub_829C2270) { unbuilt_routine_result(ctx, base, 0x829C2270, 1); }
