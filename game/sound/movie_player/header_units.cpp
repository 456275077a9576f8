// Decoding of the video input's header and picture units. Not built yet: it
// reports its call and answers 0 (no error).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Decode-result mapping (instance r3, status r4, consumed bytes r5, code r6):
// 0 or the recorded error.
PPC_FUNC_IMPL(__imp__sub_829C76A0) { unbuilt_routine_result(ctx, base, 0x829C76A0, 0); }
