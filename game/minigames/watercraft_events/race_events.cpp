// Race sound: the set-up at race start and the per-update driver.
// Not translated yet: they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The race events, once per update.
PPC_FUNC_IMPL(__imp__sub_826496A0) { velra::game::unbuilt_routine(ctx, base, 0x826496A0); }

// Race events set-up at race start.
PPC_FUNC_IMPL(__imp__sub_82649218) { velra::game::unbuilt_routine(ctx, base, 0x82649218); }
