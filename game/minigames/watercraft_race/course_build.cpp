// The course build at race start. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Builds the course of the chosen course number.
PPC_FUNC_IMPL(__imp__sub_82638F30) { velra::game::unbuilt_routine(ctx, base, 0x82638F30); }
