// The session layer's messages of the host's close: the closing message
// object, its queueing and the peer table update. Not
// translated yet: each reports its call and does nothing; the object's set-up
// answers the object itself.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = destination in the session block, r4 = message, r5 = sequence word: updates the peer table.
PPC_FUNC_IMPL(__imp__sub_8251E988) { velra::game::unbuilt_routine(ctx, base, 0x8251E988); }
// r3 = a new 56-byte object: fills it with time-stamped session entries; r3 = the object.
PPC_FUNC_IMPL(__imp__sub_8251EC40) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251EC40, ctx.r3);
}
// r3 = object, r4 = kind: builds and queues a session message to the peers.
PPC_FUNC_IMPL(__imp__sub_8251EE88) { velra::game::unbuilt_routine(ctx, base, 0x8251EE88); }
