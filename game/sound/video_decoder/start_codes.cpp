// Start codes of the video elementary stream: the class of the word at an
// address and the forward and backward searches for a start code of a class
// set, and the stream port's seek, skip and drop steps. Not built yet: each
// reports its call and finds nothing (class 0, no address, no bytes; the skip
// answers -2, out of data).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Start-code class of the big-endian word at r3.
PPC_FUNC_IMPL(__imp__sub_829D87C0) { unbuilt_routine_result(ctx, base, 0x829D87C0, 0); }
// First start code in [r3, r3 + r4) whose class meets the mask r5, or 0.
PPC_FUNC_IMPL(__imp__sub_829D8968) { unbuilt_routine_result(ctx, base, 0x829D8968, 0); }
// Last start code in [r3 - r4, r3) whose class meets the mask r5, or 0.
PPC_FUNC_IMPL(__imp__sub_829D8870) { unbuilt_routine_result(ctx, base, 0x829D8870, 0); }
// Seeks the next start code at the stream port r3: the class of the start
// code the port now stands on, 0 when the data ran out.
PPC_FUNC_IMPL(__imp__sub_829D7158) { unbuilt_routine_result(ctx, base, 0x829D7158, 0); }
// Locks at most r5 bytes of the stream port r3 and releases them (r4 = 0:
// given back): the number of bytes obtained.
PPC_FUNC_IMPL(__imp__sub_829D72C0) { unbuilt_routine_result(ctx, base, 0x829D72C0, 0); }
// Skips the stream port r5 to the next start code whose class meets the mask
// r4 for the decoder r3: 0 when found, -2 or -3 when the data ran out.
PPC_FUNC_IMPL(__imp__sub_829D82C0) {
  unbuilt_routine_result(ctx, base, 0x829D82C0, 0xFFFFFFFFFFFFFFFEull);
}
