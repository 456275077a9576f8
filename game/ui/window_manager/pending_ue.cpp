// Services of the window manager's text and colour share used here.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Scale colour r3 by f1; r3 = the colour.
PPC_FUNC_IMPL(__imp__sub_824C48C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C48C8, 0);
}
