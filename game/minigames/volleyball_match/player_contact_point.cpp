// The ground point a volleyball player's action leads to.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268C498) { velra::game::unbuilt_routine(ctx, base, 0x8268C498); }
PPC_FUNC_IMPL(__imp__sub_8268C618) { velra::game::unbuilt_routine(ctx, base, 0x8268C618); }
PPC_FUNC_IMPL(__imp__sub_8268C738) { velra::game::unbuilt_routine(ctx, base, 0x8268C738); }
