// Routines of this layer that are built elsewhere and not merged yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Closes the handle in the word r3 and stores -1 there (1 when it held -1).
PPC_FUNC_IMPL(__imp__sub_82525778) { unbuilt_routine(ctx, base, 0x82525778); }

PPC_FUNC_IMPL(__imp__sub_825242C8) { unbuilt_routine(ctx, base, 0x825242C8); }
PPC_FUNC_IMPL(__imp__sub_82525090) { unbuilt_routine(ctx, base, 0x82525090); }
PPC_FUNC_IMPL(__imp__sub_82525A00) { unbuilt_routine(ctx, base, 0x82525A00); }
PPC_FUNC_IMPL(__imp__sub_8252E698) { unbuilt_routine(ctx, base, 0x8252E698); }
