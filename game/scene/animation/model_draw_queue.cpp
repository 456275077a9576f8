// Model draws that animated objects queue for the frame. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Queues a model draw for the object r3 (render-queue callback 0x8254C040 with
// the object's matrix).
PPC_FUNC_IMPL(__imp__sub_825B3F78) { unbuilt_routine(ctx, base, 0x825B3F78); }
// The second queuing routine of the same callback.
PPC_FUNC_IMPL(__imp__sub_825B46C8) { unbuilt_routine(ctx, base, 0x825B46C8); }
// Draws the scene object r3 when it is visible in the current view mode,
// queuing a simple or a full model draw (r5, r10 and f1 as its callers pass
// them).
PPC_FUNC_IMPL(__imp__sub_825B4458) { unbuilt_routine(ctx, base, 0x825B4458); }
