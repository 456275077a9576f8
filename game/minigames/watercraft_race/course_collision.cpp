// Course collision triangles. Not translated yet: the routine reports its
// call and answers that it wrote no entry.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Wall triangles around a sphere: r3 = buffer, r4 = capacity; r3 = entries.
PPC_FUNC_IMPL(__imp__sub_8263A6C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8263A6C8, 0);
}
