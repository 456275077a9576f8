// Per-frame stages of the mesh deformation front-end. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8248D538) { unbuilt_routine(ctx, base, 0x8248D538); }
PPC_FUNC_IMPL(__imp__sub_8248D858) { unbuilt_routine(ctx, base, 0x8248D858); }
PPC_FUNC_IMPL(__imp__sub_8248D998) { unbuilt_routine(ctx, base, 0x8248D998); }
// Per-slot reset of the deformation state: r3 = slot 0 to 3.

// The front-end's render into the compact off-screen target.
PPC_FUNC_IMPL(__imp__sub_8248D620) { velra::game::unbuilt_routine(ctx, base, 0x8248D620); }
