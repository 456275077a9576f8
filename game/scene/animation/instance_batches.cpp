// Instance batches: the GPU instance data behind the keyframe sets' items.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-item operation of batch r3 for the item word r4.
PPC_FUNC_IMPL(__imp__sub_825ACBD8) { unbuilt_routine(ctx, base, 0x825ACBD8); }
