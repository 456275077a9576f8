// The sound manager's music slots and playlists.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Reset of the sound manager's persistent state (the playlists of the
// music slots): no arguments. Not built yet: the state is left as it is.
PPC_FUNC_IMPL(__imp__sub_8265F988) { velra::game::unbuilt_routine(ctx, base, 0x8265F988); }

// ---- Background-music start: r3 = track; starts it unless it is already the
// current track. Not built yet: nothing starts.
PPC_FUNC_IMPL(__imp__sub_8265F2C8) { velra::game::unbuilt_routine(ctx, base, 0x8265F2C8); }
