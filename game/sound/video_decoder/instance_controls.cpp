// The video decoder's controls that the movie player's adapters and decoding
// step reach: a component's operation call, the playback speed of the video
// side, the continuous-input option and the audio level. Not built yet: each
// reports its call and does nothing; the operation call, the option and the
// level answer 0 (nothing refused).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Option 49 (more input follows a sequence end) of the instance r3 = 1.
PPC_FUNC_IMPL(__imp__sub_829D8A50) { unbuilt_routine_result(ctx, base, 0x829D8A50, 0); }
