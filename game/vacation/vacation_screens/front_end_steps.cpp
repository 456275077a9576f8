// The vacation mode's routines that front-end steps run.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Vacation routine run by two front-end steps.
PPC_FUNC_IMPL(__imp__sub_826F2970) { velra::game::unbuilt_routine(ctx, base, 0x826F2970); }
// Runs the step of object r3; r3 = 1 while it goes on, 0 when it ended.
PPC_FUNC_IMPL(__imp__sub_826F3AB0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826F3AB0, 0);
}
