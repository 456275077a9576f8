// Services of the decoder instance that its creation and a movie's decoder
// set-up reach: the time set-up and the header chunk's hand-over. Not built
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Time set-up of the instance r3 with its clock block r4.
PPC_FUNC_IMPL(__imp__sub_829C66E8) { unbuilt_routine(ctx, base, 0x829C66E8); }
// Hands the inner chunk of the handle r3's header chunk to its video output.
PPC_FUNC_IMPL(__imp__sub_829C1A60) { unbuilt_routine(ctx, base, 0x829C1A60); }
