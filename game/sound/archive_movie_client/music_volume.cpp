// The music volume hand-over to the movie player (client r3), run by the
// movie service every frame. Not built yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B27B0) { velra::game::unbuilt_routine(ctx, base, 0x826B27B0); }
