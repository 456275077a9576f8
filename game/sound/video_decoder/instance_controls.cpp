// The video decoder's controls that the movie player's adapters and decoding
// step reach: a component's operation call, the playback speed of the video
// side, the continuous-input option and the audio level. Not built yet: each
// reports its call and does nothing; the operation call, the option and the
// level answer 0 (nothing refused).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Playback speed r4 of the instance r3 for the video side.
PPC_FUNC_IMPL(__imp__sub_829CECE0) { unbuilt_routine(ctx, base, 0x829CECE0); }
// Option 49 (more input follows a sequence end) of the instance r3 = 1.
PPC_FUNC_IMPL(__imp__sub_829D8A50) { unbuilt_routine_result(ctx, base, 0x829D8A50, 0); }
// Audio level r4 of the player r3 through its audio control record.
PPC_FUNC_IMPL(__imp__sub_829CEC60) { unbuilt_routine_result(ctx, base, 0x829CEC60, 0); }
