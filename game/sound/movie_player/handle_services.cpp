// Movie handle services that the start, stop, decoder set-up and decoding
// step of a movie reach: the file start, the file naming, the source start,
// the picture counters, the pause routine, the continuous-input switch, the
// re-arm, the reader state, the presentation start, the starting-phase step,
// the server's suspend and placement words, the audio level, the status core
// and the held picture's header word. Not built yet: each reports its call
// and does nothing; the re-arm, the reader state, the presentation start, the
// placement word, the status core and the header word answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// File start of the handle r3 with the name r4 (live handle, name given).
PPC_FUNC_IMPL(__imp__sub_829BF270) { unbuilt_routine(ctx, base, 0x829BF270); }
// Names the file r4 of the handle r3 to open from sector r5 up to the limit r6.
PPC_FUNC_IMPL(__imp__sub_829BEF00) { unbuilt_routine(ctx, base, 0x829BEF00); }
// Starts reading the handle r3 from its reader object.
PPC_FUNC_IMPL(__imp__sub_829BF588) { unbuilt_routine(ctx, base, 0x829BF588); }
// Clears the picture counters of the handle r3.
PPC_FUNC_IMPL(__imp__sub_829BEAD0) { unbuilt_routine(ctx, base, 0x829BEAD0); }
// Pause routine of the handle r3 with the flag r4.
PPC_FUNC_IMPL(__imp__sub_829BEC98) { unbuilt_routine(ctx, base, 0x829BEC98); }
// Continuous-input switch of the handle r3 to the flag r4.
PPC_FUNC_IMPL(__imp__sub_829CD198) { unbuilt_routine(ctx, base, 0x829CD198); }
// Re-arms the decoder instance r3: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829CDAA0) { unbuilt_routine_result(ctx, base, 0x829CDAA0, 0); }
// State of the StreamReader r3 (3 = finished).
PPC_FUNC_IMPL(__imp__sub_829CD920) { unbuilt_routine_result(ctx, base, 0x829CD920, 0); }
// Presentation start of the handle r3: 0, or -307 after a report.
PPC_FUNC_IMPL(__imp__sub_829BEA78) { unbuilt_routine_result(ctx, base, 0x829BEA78, 0); }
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
// Status core of the handle r3 (3 = finished); answers 0.
PPC_FUNC_IMPL(__imp__sub_829BD948) { unbuilt_routine_result(ctx, base, 0x829BD948, 0); }
