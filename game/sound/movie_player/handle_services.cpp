// Movie handle services that the start, stop, decoder set-up and decoding
// step of a movie reach: the file start, the file naming, the source start,
// the picture counters, the pause routine, the header ring reset, the
// presentation start and the status core. Not built yet: each reports its
// call and does nothing; the presentation start and the status core answer
// 0.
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
// Presentation start of the handle r3: 0, or -307 after a report.
PPC_FUNC_IMPL(__imp__sub_829BEA78) { unbuilt_routine_result(ctx, base, 0x829BEA78, 0); }
// Status core of the handle r3 (3 = finished); answers 0.
PPC_FUNC_IMPL(__imp__sub_829BD948) { unbuilt_routine_result(ctx, base, 0x829BD948, 0); }
