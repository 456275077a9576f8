// The per-frame scratch allocator of the render queue's entry objects (block
// chain 0x83DC880C). Not translated yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8275AE18) { unbuilt_routine(ctx, base, 0x8275AE18); }
PPC_FUNC_IMPL(__imp__sub_8275AEA8) { unbuilt_routine(ctx, base, 0x8275AEA8); }
