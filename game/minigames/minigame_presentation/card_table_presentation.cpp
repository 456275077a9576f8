// The 3D presentation of the casino's card table: its per-frame drawing and
// the set-up for the seated players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82460590) { velra::game::unbuilt_routine(ctx, base, 0x82460590); }
PPC_FUNC_IMPL(__imp__sub_824613D0) { velra::game::unbuilt_routine(ctx, base, 0x824613D0); }
// r3 = 64-byte matrix: the camera-facing orientation towards the table's aim
// point.
PPC_FUNC_IMPL(__imp__sub_82461378) { velra::game::unbuilt_routine(ctx, base, 0x82461378); }
