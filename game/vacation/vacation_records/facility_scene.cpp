// The facility scene of event kind 23: its preparation for the current girl
// and its frame step. Not translated yet: each reports its call; the step
// answers that the scene has finished, so that a waiting caller goes on.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Prepares the facility scene of event kind 23 for the current girl.
PPC_FUNC_IMPL(__imp__sub_826E49E8) { velra::game::unbuilt_routine(ctx, base, 0x826E49E8); }
// r3 = event record, r4 = passed on: one frame of the facility scene; r3 =
// non-zero once it has finished.
PPC_FUNC_IMPL(__imp__sub_826E4AF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E4AF8, 1);
}
