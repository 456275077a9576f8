// The video decoder core's stop request as the movie player's video
// component reaches it. Not built yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Stops the decoder core r3.
PPC_FUNC_IMPL(__imp__sub_829D9780) { velra::game::unbuilt_routine(ctx, base, 0x829D9780); }
