// The exit routine a vector-table builder registers.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82A725C8) { velra::game::unbuilt_routine(ctx, base, 0x82A725C8); }
