// The cylinder segment test that the collision advance uses as the bounding
// test of cylinder groups; not translated yet: it reports no contact.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Segment test against a CylinderFrame: r3 = the frame, v1, v2 = the
// segment's ends; r3 = 1 when the segment meets the cylinder.
PPC_FUNC_IMPL(__imp__sub_8249B430) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8249B430, 0);
}
