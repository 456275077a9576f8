// Session layer steps of the online screens: message block close, readiness
// and re-initialisation, the host and joining-peer steps. Not translated yet: each reports its call
// and does nothing; the completion queries answer "done" (nothing is pending on an offline
// console).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8251DEF0) { velra::game::unbuilt_routine(ctx, base, 0x8251DEF0); }
PPC_FUNC_IMPL(__imp__sub_8251E018) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251E018, 1);
}
PPC_FUNC_IMPL(__imp__sub_8251DBF8) { velra::game::unbuilt_routine(ctx, base, 0x8251DBF8); }
PPC_FUNC_IMPL(__imp__sub_8251F978) { velra::game::unbuilt_routine(ctx, base, 0x8251F978); }
PPC_FUNC_IMPL(__imp__sub_8251FD88) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8251FD88, 1);
}
PPC_FUNC_IMPL(__imp__sub_8251FBB8) { velra::game::unbuilt_routine(ctx, base, 0x8251FBB8); }
