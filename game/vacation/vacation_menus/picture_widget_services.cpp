// Picture widget routines that the item previews and the scene codes call.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// r3 = widget: draws its picture (the draw-list callback of the screens).
PPC_FUNC_IMPL(__imp__sub_826B7B78) { unbuilt_routine(ctx, base, 0x826B7B78); }

// r3 = widget: places it from the UI presentation block; r3 = 1 when it is
// on screen.
PPC_FUNC_IMPL(__imp__sub_826B7510) { unbuilt_routine_result(ctx, base, 0x826B7510, 0); }

// r3 = widget: renders its picture surface once its asset is loaded.
PPC_FUNC_IMPL(__imp__sub_826B86F0) { unbuilt_routine(ctx, base, 0x826B86F0); }
