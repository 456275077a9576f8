// Services of the decoder instance that its creation, re-initialisation and
// a movie's start and decoder set-up reach: the time set-up, the output stop,
// the rebuild in place, the end-of-input mark and the header chunk's
// hand-over. Not built yet: each reports its call and does nothing; those
// whose answer is read answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Time set-up of the instance r3 with its clock block r4.
PPC_FUNC_IMPL(__imp__sub_829C66E8) { unbuilt_routine(ctx, base, 0x829C66E8); }
// Stops the output of the instance r3 and returns it to idle: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829C2CA8) { unbuilt_routine_result(ctx, base, 0x829C2CA8, 0); }
// Rebuilds the instance r3 in place: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829C39D8) { unbuilt_routine_result(ctx, base, 0x829C39D8, 0); }
// Marks the end of input on the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C2DD8) { unbuilt_routine_result(ctx, base, 0x829C2DD8, 0); }
// Hands the inner chunk of the handle r3's header chunk to its video output.
PPC_FUNC_IMPL(__imp__sub_829C1A60) { unbuilt_routine(ctx, base, 0x829C1A60); }
