// The container reader's header step and its second running step. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Header step of container reader r3 (state 1).
PPC_FUNC_IMPL(__imp__sub_82A06FE0) { unbuilt_routine(ctx, base, 0x82A06FE0); }
// Running step of mode 1 of container reader r3.
PPC_FUNC_IMPL(__imp__sub_82A06A68) { unbuilt_routine(ctx, base, 0x82A06A68); }
