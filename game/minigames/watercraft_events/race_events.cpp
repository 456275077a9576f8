// Race events and effects: set-up and the per-update race sound driver.
// Not translated yet: they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The race events, once per update.
PPC_FUNC_IMPL(__imp__sub_826496A0) { velra::game::unbuilt_routine(ctx, base, 0x826496A0); }

// Race events set-up of the physics parameters: r3 = PhysicsParams.
PPC_FUNC_IMPL(__imp__sub_82651000) { velra::game::unbuilt_routine(ctx, base, 0x82651000); }

// Race events set-up at race start.
PPC_FUNC_IMPL(__imp__sub_82649218) { velra::game::unbuilt_routine(ctx, base, 0x82649218); }
