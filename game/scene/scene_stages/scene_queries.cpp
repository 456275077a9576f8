// Ray queries over the scene's collision list. Not translated yet: reports its
// call and finds no hit (r3 = 0), leaving the caller's distance and result
// words as the caller set them.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825BFCE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825BFCE0, 0);
}
