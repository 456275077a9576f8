// The race events' contact queries around a craft's sphere: the course
// markers and samples, and the course objects' shape triangles. Not
// translated yet: each reports its call and answers that it wrote no entry.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Markers and samples touching the sphere v1 of craft r3, into the 32-byte
// entries at r4 (r5 room, r6 the hit word); r3 = entries written.
PPC_FUNC_IMPL(__imp__sub_826484E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826484E8, 0);
}

// Shape triangles of the course objects near the sphere v1 of craft r3,
// appended at r4 (r5 room); r3 = entries appended.
PPC_FUNC_IMPL(__imp__sub_82648898) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82648898, 0);
}
