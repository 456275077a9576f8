// The text-entry field's clear. Not translated yet: reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82556960) { velra::game::unbuilt_routine(ctx, base, 0x82556960); }
