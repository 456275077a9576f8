// Frame-time estimates from the render context's timestamp histories (+1260,
// +1264). Not translated yet: each reports its call and answers 0.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8273C540) { velra::game::unbuilt_routine_float(ctx, base, 0x8273C540, 0.0); }
PPC_FUNC_IMPL(__imp__sub_8273C630) { velra::game::unbuilt_routine_float(ctx, base, 0x8273C630, 0.0); }
