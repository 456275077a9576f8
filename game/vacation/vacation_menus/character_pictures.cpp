// The 2D picture chosen for the current character and the shop list of a
// place. Not translated yet: each reports its call; the picture answers that
// there is none, the shop list is list 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B8D28) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826B8D28, 0);
}

// r3 = the shop list 0-3 of place r3.
PPC_FUNC_IMPL(__imp__sub_826B8CC8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826B8CC8, 0);
}
