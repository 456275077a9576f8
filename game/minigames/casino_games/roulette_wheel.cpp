// The roulette wheel's motion, not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Wheel step of a frame; no arguments.
PPC_FUNC_IMPL(__imp__sub_82451D60) { velra::game::unbuilt_routine(ctx, base, 0x82451D60); }
