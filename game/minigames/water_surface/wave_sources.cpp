// The wave update of the three source lists, once a frame. Not translated
// yet: it reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826554A0) { velra::game::unbuilt_routine(ctx, base, 0x826554A0); }
