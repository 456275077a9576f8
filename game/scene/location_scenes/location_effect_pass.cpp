// The off-screen effect of a location object's render resource record (the
// object's +80): its first rendering at the location's start with five
// effect parameters, and its per-frame update around an effect point. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the record, f1 to f5 = the effect parameters.
PPC_FUNC_IMPL(__imp__sub_82626638) { unbuilt_routine(ctx, base, 0x82626638); }
// r3 = the record, f1 and f2 = x and z of the effect point.
PPC_FUNC_IMPL(__imp__sub_82626900) { unbuilt_routine(ctx, base, 0x82626900); }
