// The video component's copy of a picture's header time code and its
// display-order statistics. Not built yet: each reports its call and writes
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Copies the time-code fields of the header results r3 into the time code r4.
PPC_FUNC_IMPL(__imp__sub_829C7D18) { unbuilt_routine(ctx, base, 0x829C7D18); }
// Updates the display-order statistics of the picture entry r4 of the
// instance r3.
PPC_FUNC_IMPL(__imp__sub_829C8400) { unbuilt_routine(ctx, base, 0x829C8400); }
