// The 2D picture chosen for the current character. Not translated yet:
// reports its call and answers that there is no picture.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B8D28) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826B8D28, 0);
}

// r3 = place, r4 = part of the day, r5 = girl: the place's scene code.
PPC_FUNC_IMPL(__imp__sub_826B8978) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826B8978, 0);
}
