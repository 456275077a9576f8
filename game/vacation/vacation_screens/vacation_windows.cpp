// The registration of the vacation UI windows (slots 18, 19, 21, 22, 23 and
// 26) and the opening of the main window. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826E3A98) { velra::game::unbuilt_routine(ctx, base, 0x826E3A98); }
