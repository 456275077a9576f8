// The per-frame steps of the scene playlist screens. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-frame steps of the block r3: playlist editor, scene screen drawing and
// a further screen step.
PPC_FUNC_IMPL(__imp__sub_826F0540) { unbuilt_routine(ctx, base, 0x826F0540); }
PPC_FUNC_IMPL(__imp__sub_826F02F0) { unbuilt_routine(ctx, base, 0x826F02F0); }
PPC_FUNC_IMPL(__imp__sub_826F1F90) { unbuilt_routine(ctx, base, 0x826F1F90); }
