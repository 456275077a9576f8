// File requests of the streaming library: a file opened through the device
// registry, its seek, reads, status and release, and the device passes. Not
// translated yet: each reports its call and answers what stands for "nothing
// there" (no request, a failed status, nothing read, no size).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Locked pass over the device list.
PPC_FUNC_IMPL(__imp__sub_829AAF60) { unbuilt_routine(ctx, base, 0x829AAF60); }
// Releases request r3.
PPC_FUNC_IMPL(__imp__sub_829AB2D0) { unbuilt_routine(ctx, base, 0x829AB2D0); }
// Position of request r3 in sectors.
PPC_FUNC_IMPL(__imp__sub_829AB380) { unbuilt_routine_result(ctx, base, 0x829AB380, 0); }
// Seeks request r3 to sector r4 from origin r5 (0 start, 2 end).
PPC_FUNC_IMPL(__imp__sub_829AB440) { unbuilt_routine(ctx, base, 0x829AB440); }
// Starts a read of r4 sectors of request r3 into r5: sectors taken on.
PPC_FUNC_IMPL(__imp__sub_829AB500) { unbuilt_routine_result(ctx, base, 0x829AB500, 0); }
// Service slot of every registered device.
PPC_FUNC_IMPL(__imp__sub_829AB5C0) { unbuilt_routine(ctx, base, 0x829AB5C0); }
// Control code 500 to every registered device.
PPC_FUNC_IMPL(__imp__sub_829AB628) { unbuilt_routine(ctx, base, 0x829AB628); }
// Status of request r3: 1 completed, 3 failed.
PPC_FUNC_IMPL(__imp__sub_829AB6A0) { unbuilt_routine_result(ctx, base, 0x829AB6A0, 3); }
// Non-zero once the open of request r3 has completed.
PPC_FUNC_IMPL(__imp__sub_829AB760) { unbuilt_routine_result(ctx, base, 0x829AB760, 0); }
// Cancels the pending I/O of request r3.
PPC_FUNC_IMPL(__imp__sub_829AB7F0) { unbuilt_routine(ctx, base, 0x829AB7F0); }
// Size in bytes of the file of request r3, negative when unknown.
PPC_FUNC_IMPL(__imp__sub_829AB908) {
  unbuilt_routine_result(ctx, base, 0x829AB908, 0xFFFFFFFFFFFFFFFFull);
}
// Opens file r3 with open mode r4: the request, 0 when it cannot be opened.
PPC_FUNC_IMPL(__imp__sub_829ABD90) { unbuilt_routine_result(ctx, base, 0x829ABD90, 0); }
// Size in bytes of the file named r3.
PPC_FUNC_IMPL(__imp__sub_829ABF28) { unbuilt_routine_result(ctx, base, 0x829ABF28, 0); }
