// Movie handle services that the start, stop, decoder set-up and decoding
// step of a movie reach: the continuous-input switch, the re-arm, the reader state, the
// starting-phase step, the server's suspend and placement words, the audio level and the player's
// pause switch. Not built yet: each reports its call and does nothing; the re-arm, the reader
// state, the placement word and the pause switch answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Continuous-input switch of the handle r3 to the flag r4.
PPC_FUNC_IMPL(__imp__sub_829CD198) { unbuilt_routine(ctx, base, 0x829CD198); }
// Re-arms the decoder instance r3: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829CDAA0) { unbuilt_routine_result(ctx, base, 0x829CDAA0, 0); }
// State of the StreamReader r3 (3 = finished).
PPC_FUNC_IMPL(__imp__sub_829CD920) { unbuilt_routine_result(ctx, base, 0x829CD920, 0); }
// Starting-phase step of the handle r3: source start, presentation start and
// the move to state 2 once the decoder instance plays or has ended.
PPC_FUNC_IMPL(__imp__sub_829CE530) { unbuilt_routine(ctx, base, 0x829CE530); }
// Presentation start of the handle r3, with or without its track slots.
PPC_FUNC_IMPL(__imp__sub_829CE4D0) { unbuilt_routine(ctx, base, 0x829CE4D0); }
// Suspend word of the movie server = r3.
PPC_FUNC_IMPL(__imp__sub_829CE300) { unbuilt_routine(ctx, base, 0x829CE300); }
// Server placement word (1 = the server step runs in the game's thread).
PPC_FUNC_IMPL(__imp__sub_829CE040) { unbuilt_routine_result(ctx, base, 0x829CE040, 0); }
// Level r4 of the decoder instance's own audio output of handle r3.
PPC_FUNC_IMPL(__imp__sub_829CD928) { unbuilt_routine(ctx, base, 0x829CD928); }
// Pause switch of the player r3: on (r4 = 1) or off (0); 0 = done.
PPC_FUNC_IMPL(__imp__sub_829CDB78) { unbuilt_routine_result(ctx, base, 0x829CDB78, 0); }
