// The 3D presentation of the casino's card table: its per-frame drawing and
// the set-up for the seated players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824613D0) { velra::game::unbuilt_routine(ctx, base, 0x824613D0); }
// r3 = 64-byte matrix: the camera-facing orientation towards the table's aim
// point.
PPC_FUNC_IMPL(__imp__sub_82461378) { velra::game::unbuilt_routine(ctx, base, 0x82461378); }
// r3 = presentation block, r4 = the poker table's seat records, r5 = its
// four seat words: draws and advances the card table's presentations.
PPC_FUNC_IMPL(__imp__sub_82461860) { velra::game::unbuilt_routine(ctx, base, 0x82461860); }
// r3 = presentation block, r4 = handle; r3 = 1 while the presentation named
// by the handle still runs (answered as finished).
PPC_FUNC_IMPL(__imp__sub_824621F8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824621F8, 0);
}
