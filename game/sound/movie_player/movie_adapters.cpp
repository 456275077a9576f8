// The movie's adapters onto its stream reader, file queue and decoder
// instance. Not built yet: each reports its call and does nothing; the
// audio sub-stream setter answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Requested audio sub-stream (option 30) of the instance r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829CD9D0) { unbuilt_routine_result(ctx, base, 0x829CD9D0, 0); }
// Level r4 of the decoder instance's own audio output of handle r3.
PPC_FUNC_IMPL(__imp__sub_829CD928) { unbuilt_routine(ctx, base, 0x829CD928); }
// Read thresholds r4, r5 of the StreamReader r3.
PPC_FUNC_IMPL(__imp__sub_829CD868) { unbuilt_routine(ctx, base, 0x829CD868); }
// Read threshold r4 of the file queue of handle r3.
PPC_FUNC_IMPL(__imp__sub_829CD168) { unbuilt_routine(ctx, base, 0x829CD168); }
