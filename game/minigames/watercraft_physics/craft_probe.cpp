// The surface probe of a craft at the end of each physics substep (reference
// point, capsize test, motion estimates). Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = craft record, r4 = its rigid body.
PPC_FUNC_IMPL(__imp__sub_82635998) { velra::game::unbuilt_routine(ctx, base, 0x82635998); }
