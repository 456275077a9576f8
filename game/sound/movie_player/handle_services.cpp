// Movie handle services that the start, stop and decoder set-up of a movie
// reach: the file start, the file naming, the source start, the picture
// counters, the pause routine, the header ring reset, the continuous-input
// switch, the re-arm, the reader state, the server adapter word, the
// stop-time tests, the status core and the held picture's header word. Not
// built yet: each reports its call and does nothing; the re-arm, the reader
// state, the stoppable tests, the status core and the header word answer 0.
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
// Resets the header-information ring and audio stream table of the handle r3.
PPC_FUNC_IMPL(__imp__sub_829BC818) { unbuilt_routine(ctx, base, 0x829BC818); }
// Continuous-input switch of the handle r3 to the flag r4.
PPC_FUNC_IMPL(__imp__sub_829CD198) { unbuilt_routine(ctx, base, 0x829CD198); }
// Re-arms the decoder instance r3: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829CDAA0) { unbuilt_routine_result(ctx, base, 0x829CDAA0, 0); }
// State of the StreamReader r3 (3 = finished).
PPC_FUNC_IMPL(__imp__sub_829CD920) { unbuilt_routine_result(ctx, base, 0x829CD920, 0); }
// Handle r3's word of the server's adapter = r4.
PPC_FUNC_IMPL(__imp__sub_829CD180) { unbuilt_routine(ctx, base, 0x829CD180); }
// Non-zero when the server may stop the handle r3 (first test).
PPC_FUNC_IMPL(__imp__sub_829CE2C8) { unbuilt_routine_result(ctx, base, 0x829CE2C8, 0); }
// Non-zero when the server may stop the handle r3 (second test).
PPC_FUNC_IMPL(__imp__sub_829CE1E8) { unbuilt_routine_result(ctx, base, 0x829CE1E8, 0); }
// Status core of the handle r3 (3 = finished); answers 0.
PPC_FUNC_IMPL(__imp__sub_829BD948) { unbuilt_routine_result(ctx, base, 0x829BD948, 0); }
// Header word +20 of the header information of the picture the handle r3
// holds; answers 0 (no valid entry).
PPC_FUNC_IMPL(__imp__sub_829BCDB0) { unbuilt_routine_result(ctx, base, 0x829BCDB0, 0); }
