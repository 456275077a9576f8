// Routines of the session layer that are being written beside this one. Not
// translated here: each reports its call; the collectors and the test answer
// "none".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = message buffer, r4 = 73 bytes: builds the member list message (type 16).
PPC_FUNC_IMPL(__imp__sub_8251AAF8) { velra::game::unbuilt_routine(ctx, base, 0x8251AAF8); }
// r3 = peer table, r4 = address-word array, r5 = result-word array or 0, r6 = id
// to leave out: r3 = the number of other machines written.
PPC_FUNC_IMPL(__imp__sub_8251B418) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251B418, 0);
}
// r4 = address-word array: r3 = the number of machines that may receive chat.
PPC_FUNC_IMPL(__imp__sub_8251B4C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251B4C8, 0);
}
// r3 = a mode number: r3 = 1 when the session accepts it.
PPC_FUNC_IMPL(__imp__sub_8251C818) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251C818, 0);
}
