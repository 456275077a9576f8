// The streaming library's movie player as the game's movie client reaches
// it: the open, the movie's start and stop, the audio track's close, the
// per-frame service and the pictures. Not built yet: each reports its call
// and does nothing; those whose answer the client reads answer "nothing
// there" (no player, no picture, status 0 = over).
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
// Fill the picture record r4 of player r3 (left as it is: no new picture).
PPC_FUNC_IMPL(__imp__sub_829BCEC0) { unbuilt_routine(ctx, base, 0x829BCEC0); }
// Plane addresses and pitches of picture r3 (r4 width, r5 height) into the
// six-word record r6 (left as it is).
PPC_FUNC_IMPL(__imp__sub_829BCD70) { unbuilt_routine(ctx, base, 0x829BCD70); }
// Give the current picture of player r3 back.
PPC_FUNC_IMPL(__imp__sub_829BC668) { unbuilt_routine(ctx, base, 0x829BC668); }
// Playback status of player r3: 1 and 2 running; answers 0 (over).
PPC_FUNC_IMPL(__imp__sub_829BDDE0) { unbuilt_routine_result(ctx, base, 0x829BDDE0, 0); }
