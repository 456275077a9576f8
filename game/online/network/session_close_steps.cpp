// The network layer's steps of a session close. Not
// translated yet: each reports its call and does nothing; the steps answer
// "done" (nothing is pending on an offline console).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the network session, r4 = 4: a close step; r3 non-zero when done.
PPC_FUNC_IMPL(__imp__sub_82520B10) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82520B10, 1);
}
// r3 = the network session: a session step; r3 = 0 when the finish may move on.
PPC_FUNC_IMPL(__imp__sub_82520CE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82520CE8, 0);
}
// Publishes the session's presence values.
PPC_FUNC_IMPL(__imp__sub_8252C2C0) { velra::game::unbuilt_routine(ctx, base, 0x8252C2C0); }
