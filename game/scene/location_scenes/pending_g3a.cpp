// Routines of the poolside scene that its frame methods call and that are
// not built in this tree yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825E9C58) { velra::game::unbuilt_routine(ctx, base, 0x825E9C58); }
PPC_FUNC_IMPL(__imp__sub_825F2110) { velra::game::unbuilt_routine(ctx, base, 0x825F2110); }
PPC_FUNC_IMPL(__imp__sub_825F3220) { velra::game::unbuilt_routine(ctx, base, 0x825F3220); }
PPC_FUNC_IMPL(__imp__sub_825F0298) { velra::game::unbuilt_routine(ctx, base, 0x825F0298); }
PPC_FUNC_IMPL(__imp__sub_825F3110) { velra::game::unbuilt_routine(ctx, base, 0x825F3110); }
PPC_FUNC_IMPL(__imp__sub_825EEF00) { velra::game::unbuilt_routine(ctx, base, 0x825EEF00); }
PPC_FUNC_IMPL(__imp__sub_825EC9C8) { velra::game::unbuilt_routine(ctx, base, 0x825EC9C8); }
PPC_FUNC_IMPL(__imp__sub_825F2028) { velra::game::unbuilt_routine(ctx, base, 0x825F2028); }
