// Menu list and dialogue routines the front-end pages call, not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Dialogue: start a line (r3 = request record), open the dialogue window.
PPC_FUNC_IMPL(__imp__sub_824D9420) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824D9420, 0);
}
PPC_FUNC_IMPL(__imp__sub_824D9A08) { unbuilt_routine(ctx, base, 0x824D9A08); }
// Menu lists: open in a layer, close layer 1, refresh, labels, row backgrounds,
// one row, value columns, the row fade (f1) and the play time.
PPC_FUNC_IMPL(__imp__sub_824D1FD8) { unbuilt_routine(ctx, base, 0x824D1FD8); }
PPC_FUNC_IMPL(__imp__sub_824D2448) { unbuilt_routine(ctx, base, 0x824D2448); }
PPC_FUNC_IMPL(__imp__sub_824D22E0) { unbuilt_routine(ctx, base, 0x824D22E0); }
PPC_FUNC_IMPL(__imp__sub_824D24E0) { unbuilt_routine(ctx, base, 0x824D24E0); }
PPC_FUNC_IMPL(__imp__sub_824D2CF8) { unbuilt_routine(ctx, base, 0x824D2CF8); }
PPC_FUNC_IMPL(__imp__sub_824D1D60) { unbuilt_routine(ctx, base, 0x824D1D60); }
PPC_FUNC_IMPL(__imp__sub_824D2800) { unbuilt_routine(ctx, base, 0x824D2800); }
PPC_FUNC_IMPL(__imp__sub_824D15A8) {
  velra::game::unbuilt_routine_float(ctx, base, 0x824D15A8, 0.0);
}
PPC_FUNC_IMPL(__imp__sub_824D1138) { unbuilt_routine(ctx, base, 0x824D1138); }
