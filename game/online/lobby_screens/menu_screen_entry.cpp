// The enter routine shared by the online menu screens.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Enter of a menu screen r3: the sound reset towards the session start
// screen, the common enter step, UI window slot 1, status message 17 and the
// session layer's refresh. Not built yet.
PPC_FUNC_IMPL(__imp__sub_82561D98) { velra::game::unbuilt_routine(ctx, base, 0x82561D98); }
