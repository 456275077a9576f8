// The streaming library's movie player as the game's movie client reaches
// it: the movie's stop, the audio track's close and the playback status. Not
// built yet: each reports its call and does nothing; the status answers
// "nothing there" (0 = over).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Stop the movie of player r3.
PPC_FUNC_IMPL(__imp__sub_829BF168) { unbuilt_routine(ctx, base, 0x829BF168); }
// Take back the audio memory of player r3.
PPC_FUNC_IMPL(__imp__sub_829BE220) { unbuilt_routine(ctx, base, 0x829BE220); }
// Playback status of player r3: 1 and 2 running; answers 0 (over).
PPC_FUNC_IMPL(__imp__sub_829BDDE0) { unbuilt_routine_result(ctx, base, 0x829BDDE0, 0); }
