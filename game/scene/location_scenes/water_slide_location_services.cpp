// Services of the water-slide location object that its start calls and that
// are not translated yet: the location's sound start.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825F8CF8) { velra::game::unbuilt_routine(ctx, base, 0x825F8CF8); }
