// Stream-side wrappers of a movie handle. Not built yet: each reports its
// call and does nothing; the stream-layer object answers 0 (none).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Stream-layer object over the file reader r3: the object, or 0.
PPC_FUNC_IMPL(__imp__sub_829CD880) { unbuilt_routine_result(ctx, base, 0x829CD880, 0); }
