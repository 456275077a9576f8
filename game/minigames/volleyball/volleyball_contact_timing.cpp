// The contact timing update of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Times and starts player r3's chosen action.
PPC_FUNC_IMPL(__imp__sub_8267A1A0) { velra::game::unbuilt_routine(ctx, base, 0x8267A1A0); }
PPC_FUNC_IMPL(__imp__sub_826785B0) { velra::game::unbuilt_routine(ctx, base, 0x826785B0); }
PPC_FUNC_IMPL(__imp__sub_8267A3D8) { velra::game::unbuilt_routine(ctx, base, 0x8267A3D8); }
PPC_FUNC_IMPL(__imp__sub_8267A508) { velra::game::unbuilt_routine(ctx, base, 0x8267A508); }
PPC_FUNC_IMPL(__imp__sub_8267A638) { velra::game::unbuilt_routine(ctx, base, 0x8267A638); }
