// The music volume ramp of the vacation screens: not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts a 15-frame ramp of the music volume towards f1.
PPC_FUNC_IMPL(__imp__sub_826E4898) { velra::game::unbuilt_routine(ctx, base, 0x826E4898); }
