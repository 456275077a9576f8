// The play-time bookkeeping of the vacation. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = activity code, r4 = girl: adds the time since the last mark.
PPC_FUNC_IMPL(__imp__sub_826E4650) { velra::game::unbuilt_routine(ctx, base, 0x826E4650); }
