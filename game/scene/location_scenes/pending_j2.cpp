// Routines of the 154-element scene that other work builds, called here.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draw variant lookup of an element: r3 = the element, r4 = 1.
PPC_FUNC_IMPL(__imp__sub_82613628) { velra::game::unbuilt_routine(ctx, base, 0x82613628); }
// Ground point of the scene render target: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_82621080) { velra::game::unbuilt_routine(ctx, base, 0x82621080); }
// Flip-book step: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_82614EA0) { velra::game::unbuilt_routine(ctx, base, 0x82614EA0); }
