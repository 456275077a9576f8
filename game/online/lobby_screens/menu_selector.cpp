// The online menu selector of the lobby and session screens.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Start-up constructor of the menu selector at 0x83C24AC4 (r3 = it). Not
// built yet.
PPC_FUNC_IMPL(__imp__sub_8255CD60) { velra::game::unbuilt_routine(ctx, base, 0x8255CD60); }
