// The session layer's settings message (type 17) of the host's close. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = output buffer, r4 = source: builds network message type 17 (75 bytes).
PPC_FUNC_IMPL(__imp__sub_8251AB50) { velra::game::unbuilt_routine(ctx, base, 0x8251AB50); }
