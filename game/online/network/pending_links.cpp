// Routines of this layer that are built elsewhere and not merged yet: each
// reports its call and does nothing (or answers "nothing there").
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Clear of the three-id inline list (r3 = the list).
PPC_FUNC_IMPL(__imp__sub_8252C428) { unbuilt_routine(ctx, base, 0x8252C428); }
// Start of a peer's quality probe (r3 = the peer): r3 = the result.
PPC_FUNC_IMPL(__imp__sub_8252AF30) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8252AF30, 0);
}
// Removal of the lost members; the host broadcasts the changed list.
PPC_FUNC_IMPL(__imp__sub_82521148) { unbuilt_routine(ctx, base, 0x82521148); }
// Member-list host test without the participant list: 1, 0 or -1.
PPC_FUNC_IMPL(__imp__sub_825221C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825221C8, guest::sign_extend(-1));
}
// Id of the first member whose flag 0x0040 is set, 0 when none.
PPC_FUNC_IMPL(__imp__sub_82521220) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82521220, 0);
}
// Starts a new round of the session.
PPC_FUNC_IMPL(__imp__sub_82520D88) { unbuilt_routine(ctx, base, 0x82520D88); }
// The listen call of a session's link (r3 link, r4 flags, r5 bits per second).
PPC_FUNC_IMPL(__imp__sub_82526E08) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82526E08, 0);
}
// A network address to IPv4 for the current session (r3 Matchmaker, r4 the
// address, r5 the output word).
PPC_FUNC_IMPL(__imp__sub_8252A650) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8252A650, 0);
}
// Starts the check of a text (r3 the check object, r4 the text).
PPC_FUNC_IMPL(__imp__sub_8252B198) { unbuilt_routine(ctx, base, 0x8252B198); }
