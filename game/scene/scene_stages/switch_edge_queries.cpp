// Queries over the scene's switch-edge lists: the nearest eligible edge to a
// point. Not translated yet: reports its call and finds nothing (r3 = 0, the
// results left untouched).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825BF5F0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825BF5F0, 0);
}
