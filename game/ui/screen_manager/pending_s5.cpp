// Routines of the screen manager that the menu lists and the side selection
// drawing call and that are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Side selection title notices of phases 1 and 2.
PPC_FUNC_IMPL(__imp__sub_82595B70) { velra::game::unbuilt_routine(ctx, base, 0x82595B70); }
PPC_FUNC_IMPL(__imp__sub_82595CA8) { velra::game::unbuilt_routine(ctx, base, 0x82595CA8); }
