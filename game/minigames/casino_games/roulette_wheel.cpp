// The roulette wheel's spin.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Per-frame wheel step.
PPC_FUNC_IMPL(__imp__sub_82451D60) { velra::game::unbuilt_routine(ctx, base, 0x82451D60); }
