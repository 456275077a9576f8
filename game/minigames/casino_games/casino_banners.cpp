// The casino's on-screen banners. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = banner index: starts the banner of that index's text.
PPC_FUNC_IMPL(__imp__sub_82445D68) { velra::game::unbuilt_routine(ctx, base, 0x82445D68); }
