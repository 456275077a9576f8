// The sound manager's music slots and playlists.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Reset of the sound manager's persistent state (the playlists of the
// music slots): no arguments. Not built yet: the state is left as it is.
PPC_FUNC_IMPL(__imp__sub_8265F988) { velra::game::unbuilt_routine(ctx, base, 0x8265F988); }

// ---- Playlist reload: r3 = playlist index (0-2), r4 = the playlist's
// 144-byte block, r5 = the music-set value. Not built yet: the music player
// keeps its list.
PPC_FUNC_IMPL(__imp__sub_8265F368) { velra::game::unbuilt_routine(ctx, base, 0x8265F368); }

// ---- Music test start: r3 = track id. Not built yet: nothing plays.
PPC_FUNC_IMPL(__imp__sub_8265F8E0) { velra::game::unbuilt_routine(ctx, base, 0x8265F8E0); }

// ---- Background-music start: r3 = track; starts it unless it is already the
// current track. Not built yet: nothing starts.
PPC_FUNC_IMPL(__imp__sub_8265F2C8) { velra::game::unbuilt_routine(ctx, base, 0x8265F2C8); }
