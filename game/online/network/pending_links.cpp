// Routines of the network layer that are being built elsewhere; each reports
// its call and does nothing until its own body replaces it.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8252FE00) { unbuilt_routine(ctx, base, 0x8252FE00); }
PPC_FUNC_IMPL(__imp__sub_8252F0B8) { unbuilt_routine(ctx, base, 0x8252F0B8); }
PPC_FUNC_IMPL(__imp__sub_8252FCC0) { unbuilt_routine(ctx, base, 0x8252FCC0); }
PPC_FUNC_IMPL(__imp__sub_825242C8) { unbuilt_routine(ctx, base, 0x825242C8); }
PPC_FUNC_IMPL(__imp__sub_82525090) { unbuilt_routine(ctx, base, 0x82525090); }
PPC_FUNC_IMPL(__imp__sub_82525A00) { unbuilt_routine(ctx, base, 0x82525A00); }
PPC_FUNC_IMPL(__imp__sub_8252E698) { unbuilt_routine(ctx, base, 0x8252E698); }
