// The minigame frame services the casino tables use: the step list, the
// dialogue window. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The dialogue window's per-frame drawing.
PPC_FUNC_IMPL(__imp__sub_8246FBC0) { velra::game::unbuilt_routine(ctx, base, 0x8246FBC0); }
