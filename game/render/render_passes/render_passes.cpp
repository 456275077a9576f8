// Render passes of the frame: the pass dispatcher and its start-up. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8254AF18) { unbuilt_routine(ctx, base, 0x8254AF18); }
PPC_FUNC_IMPL(__imp__sub_8254B110) { unbuilt_routine(ctx, base, 0x8254B110); }
PPC_FUNC_IMPL(__imp__sub_8254B2C8) { unbuilt_routine(ctx, base, 0x8254B2C8); }
PPC_FUNC_IMPL(__imp__sub_8254B718) { unbuilt_routine(ctx, base, 0x8254B718); }
PPC_FUNC_IMPL(__imp__sub_8254DA30) { unbuilt_routine(ctx, base, 0x8254DA30); }
