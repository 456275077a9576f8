// The text of a race time (minutes, seconds and milliseconds), not translated
// yet: it reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = wide-character buffer, r4 = the time in milliseconds.
PPC_FUNC_IMPL(__imp__sub_82646920) { velra::game::unbuilt_routine(ctx, base, 0x82646920); }
