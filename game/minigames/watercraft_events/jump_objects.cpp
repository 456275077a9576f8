// Jump objects of the course. Not translated yet: it reports its call and
// answers "none found".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Jump object at racer r3's craft, 0 when none.
PPC_FUNC_IMPL(__imp__sub_82648F68) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82648F68, 0);
}
