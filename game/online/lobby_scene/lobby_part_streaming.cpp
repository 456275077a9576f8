// Streaming of a lobby character's parts into its two load-slot groups. Not
// translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-frame update of load-slot group A: r3 = the lobby scene block, r4 = the
// LobbyActor (left in r4).
PPC_FUNC_IMPL(__imp__sub_825691D8) { unbuilt_routine(ctx, base, 0x825691D8); }
// Per-frame update of load-slot group B: r3 = the lobby scene block, r4 = the
// LobbyActor.
PPC_FUNC_IMPL(__imp__sub_825692E0) { unbuilt_routine(ctx, base, 0x825692E0); }
// Regions of load-slot group B: r4 = actor index, r5 = 0.
PPC_FUNC_IMPL(__imp__sub_825695C0) { unbuilt_routine(ctx, base, 0x825695C0); }
