// The four long transform-record arrays built right after the placement sets
// (19 + 19 and 32 + 32 elements). Their per-element arguments are not known
// here, so each stays a routine that reports it was reached and writes
// nothing: the arrays keep the zero fill of the data section.
#include "velra_pch.h"

#include "ppc/unbuilt_routine.h"

PPC_FUNC_IMPL(__imp__sub_82A5B9E8) { velra::game::unbuilt_routine(ctx, base, 0x82A5B9E8); }
PPC_FUNC_IMPL(__imp__sub_82A5BF48) { velra::game::unbuilt_routine(ctx, base, 0x82A5BF48); }
PPC_FUNC_IMPL(__imp__sub_82A5CC58) { velra::game::unbuilt_routine(ctx, base, 0x82A5CC58); }
PPC_FUNC_IMPL(__imp__sub_82A5D410) { velra::game::unbuilt_routine(ctx, base, 0x82A5D410); }
