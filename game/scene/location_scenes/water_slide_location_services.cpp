// Services of the water-slide location object that its start and update call
// and that are not translated yet: the effect emitters of its slot, the
// periodic cycler of its two cycler records and the ambient sound release.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825F8170) { velra::game::unbuilt_routine(ctx, base, 0x825F8170); }
PPC_FUNC_IMPL(__imp__sub_825F8980) { velra::game::unbuilt_routine(ctx, base, 0x825F8980); }
PPC_FUNC_IMPL(__imp__sub_825F8CF8) { velra::game::unbuilt_routine(ctx, base, 0x825F8CF8); }
