// The lobby scene's refresh after the local player's marker changed.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Lobby refresh: r3 = the lobby scene record. Not built yet.
PPC_FUNC_IMPL(__imp__sub_82577938) { velra::game::unbuilt_routine(ctx, base, 0x82577938); }
