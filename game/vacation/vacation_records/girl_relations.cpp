// The relation level a girl has as the current girl's partner. Not translated
// yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826BB978) { velra::game::unbuilt_routine(ctx, base, 0x826BB978); }
