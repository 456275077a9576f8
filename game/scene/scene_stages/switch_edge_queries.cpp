// Queries over the scene's switch-edge lists: the nearest eligible edge to a
// point. Not translated yet: reports its call and finds nothing (r3 = 0, the
// results left untouched).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825BF5F0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825BF5F0, 0);
}
// The per-face test of the nearest-face search: r3 = list, r4 = f32 out
// (distance), r5 = u32 out (value), r6 = query record (entry at +28),
// r7 = scratch. Not translated yet: accepts no face (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_825BFE90) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825BFE90, 0);
}
