// Routines of the network layer that the screens call and that are built
// elsewhere; they only report their call here.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Applies the NetworkRoot's pending online phase.
PPC_FUNC_IMPL(__imp__sub_8252B938) { velra::game::unbuilt_routine(ctx, base, 0x8252B938); }
