// The network layer's steps of a session close and its requests. Not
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
// r3 = the network session: looks up a session slot.
PPC_FUNC_IMPL(__imp__sub_825211C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825211C8, 0);
}
// r3 = request block: starts an asynchronous session request.
PPC_FUNC_IMPL(__imp__sub_8252A358) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8252A358, 0);
}
// r3 = the network session, r4 = 1: the session object's first request.
PPC_FUNC_IMPL(__imp__sub_8252A200) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8252A200, 0);
}
// r3 = the network session: the session object's third request.
PPC_FUNC_IMPL(__imp__sub_8252A488) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8252A488, 0);
}
