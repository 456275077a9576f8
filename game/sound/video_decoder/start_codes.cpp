// Start codes of the video elementary stream: the class of the word at an
// address and the forward and backward searches for a start code of a class
// set. Not built yet: each reports its call and finds nothing (class 0, no
// address).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Start-code class of the big-endian word at r3.
PPC_FUNC_IMPL(__imp__sub_829D87C0) { unbuilt_routine_result(ctx, base, 0x829D87C0, 0); }
// First start code in [r3, r3 + r4) whose class meets the mask r5, or 0.
PPC_FUNC_IMPL(__imp__sub_829D8968) { unbuilt_routine_result(ctx, base, 0x829D8968, 0); }
// Last start code in [r3 - r4, r3) whose class meets the mask r5, or 0.
PPC_FUNC_IMPL(__imp__sub_829D8870) { unbuilt_routine_result(ctx, base, 0x829D8870, 0); }
// Moves the port r3 onto the next start code: its class, or 0 when the data
// ran out.
PPC_FUNC_IMPL(__imp__sub_829D7158) { unbuilt_routine_result(ctx, base, 0x829D7158, 0); }
