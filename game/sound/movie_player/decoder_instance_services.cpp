// Services of the decoder instance that its creation, re-initialisation and
// a movie's start and decoder set-up reach: the time set-up, the rebuild in
// place, the work test of the decoding step and the player flush. Not built
// yet: each reports its call and does nothing; those whose answer is read
// answer 0, the work test 1 (no work pending).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Time set-up of the instance r3 with its clock block r4.
PPC_FUNC_IMPL(__imp__sub_829C66E8) { unbuilt_routine(ctx, base, 0x829C66E8); }
