// Routines of this layer that are built elsewhere and not merged yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Closes the handle in the word r3 and stores -1 there (1 when it held -1).
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine(ctx, base, 0x82525778); }
