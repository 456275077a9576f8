// The streaming library's movie player as the game's movie client reaches
// it: the open, the movie's stop, the audio track's close and the playback
// status. Not built yet: each reports its call and does nothing; those whose
// answer the client reads answer "nothing there" (no player, status 0 = over).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Open a player with the parameters r3: its handle, 0 when none.
PPC_FUNC_IMPL(__imp__sub_829C0738) { unbuilt_routine_result(ctx, base, 0x829C0738, 0); }
// Stop the movie of player r3.
PPC_FUNC_IMPL(__imp__sub_829BF168) { unbuilt_routine(ctx, base, 0x829BF168); }
// Take back the audio memory of player r3.
PPC_FUNC_IMPL(__imp__sub_829BE220) { unbuilt_routine(ctx, base, 0x829BE220); }
// Playback status of player r3: 1 and 2 running; answers 0 (over).
PPC_FUNC_IMPL(__imp__sub_829BDDE0) { unbuilt_routine_result(ctx, base, 0x829BDDE0, 0); }
