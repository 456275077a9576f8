// Application of the saved audio and brightness options.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B0C08) { velra::game::unbuilt_routine(ctx, base, 0x826B0C08); }
PPC_FUNC_IMPL(__imp__sub_826B0CD8) { velra::game::unbuilt_routine(ctx, base, 0x826B0CD8); }
