// The return to the vacation's screens after a scene. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Prepares the scene's girl and waits until her assets are loaded.
PPC_FUNC_IMPL(__imp__sub_826CEB08) { velra::game::unbuilt_routine(ctx, base, 0x826CEB08); }
