// The guest runtime's raise of a failure object (the raise hook, the object's
// reporting method, then the runtime's failure dispatch). Not translated yet:
// it reports its call and does nothing; the container routines that raise
// through it end the title themselves when it returns.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825254E8) { unbuilt_routine(ctx, base, 0x825254E8); }
