// Peer-table routines of the session layer that are being written beside
// the senders that call them. Until then each reports its call and does
// nothing; the collect routine lists no machine.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8251AC20) { velra::game::unbuilt_routine(ctx, base, 0x8251AC20); }
PPC_FUNC_IMPL(__imp__sub_8251AD28) { velra::game::unbuilt_routine(ctx, base, 0x8251AD28); }
PPC_FUNC_IMPL(__imp__sub_8251B418) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251B418, 0);
}
PPC_FUNC_IMPL(__imp__sub_8251A5E0) { velra::game::unbuilt_routine(ctx, base, 0x8251A5E0); }
PPC_FUNC_IMPL(__imp__sub_8251C278) { velra::game::unbuilt_routine(ctx, base, 0x8251C278); }
PPC_FUNC_IMPL(__imp__sub_8251C2E0) { velra::game::unbuilt_routine(ctx, base, 0x8251C2E0); }
