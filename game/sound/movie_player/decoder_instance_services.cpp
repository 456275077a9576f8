// Services of the decoder instance that its creation, re-initialisation and
// a movie's start and decoder set-up reach: the time set-up, the rebuild in
// place, the work test of the decoding step and the player flush. Not built
// yet: each reports its call and does nothing; those whose answer is read
// answer 0, the work test 1 (no work pending).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Time set-up of the instance r3 with its clock block r4.
PPC_FUNC_IMPL(__imp__sub_829C66E8) { unbuilt_routine(ctx, base, 0x829C66E8); }
// Rebuilds the instance r3 in place: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829C39D8) { unbuilt_routine_result(ctx, base, 0x829C39D8, 0); }
// Flush of the MoviePlayer r3: 0 = service requested.
PPC_FUNC_IMPL(__imp__sub_829C33E0) { unbuilt_routine_result(ctx, base, 0x829C33E0, 0); }
// 0 while the instance r3 (states 1 to 4) has work pending, else 1.
PPC_FUNC_IMPL(__imp__sub_829C2270) { unbuilt_routine_result(ctx, base, 0x829C2270, 1); }
