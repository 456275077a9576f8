// The poolside scene object's own draw for a pass (r4 = 0 to 3), not built
// yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825F3800) { velra::game::unbuilt_routine(ctx, base, 0x825F3800); }
