// The video decoder's controls that the movie player's adapters and decoding
// step reach: the continuous-input option. Not built yet: it reports its
// call and does nothing; it answers 0 (nothing refused).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Option 49 (more input follows a sequence end) of the instance r3 = 1.
PPC_FUNC_IMPL(__imp__sub_829D8A50) { unbuilt_routine_result(ctx, base, 0x829D8A50, 0); }
