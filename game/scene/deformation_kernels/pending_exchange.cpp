// Placement of the collision nodes of a soft-body unit, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-apply placement of collision node r3 under palette r4 and the instance
// matrix by value from r5 (row 3 at r1 + 80), dispatched on the node's kind:
// the previous placement is kept and the new one computed with the matrix
// that carries points with the shape's motion.
PPC_FUNC_IMPL(__imp__sub_824A15C8) { unbuilt_routine(ctx, base, 0x824A15C8); }
