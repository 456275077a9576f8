// Routines built on other branches that this one calls.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Restores the brightness and the gamma after the movie screen.
PPC_FUNC_IMPL(__imp__sub_826E1FE8) { velra::game::unbuilt_routine(ctx, base, 0x826E1FE8); }
