// Input sampling, steering and throttle of a racer. Not translated yet: they
// report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Samples the pad into an input slot: r3 = racer record, r4 = slot address.
PPC_FUNC_IMPL(__imp__sub_82631670) { velra::game::unbuilt_routine(ctx, base, 0x82631670); }

// Steering controls: r3 = racer record, r4:r5 = the current input slot.
PPC_FUNC_IMPL(__imp__sub_82631908) { velra::game::unbuilt_routine(ctx, base, 0x82631908); }

// Throttle update: r3 = racer record, r4:r5 = the current input slot.
PPC_FUNC_IMPL(__imp__sub_82631818) { velra::game::unbuilt_routine(ctx, base, 0x82631818); }
