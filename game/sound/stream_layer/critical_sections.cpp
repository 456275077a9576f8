// The library's critical-section wrappers and the stream layer's file-system
// lock. Not translated yet: each reports its call and does nothing, so callers
// run unguarded.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Makes a critical section in memory r3 of r4 bytes: answers none (0).
PPC_FUNC_IMPL(__imp__sub_829B5ED8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829B5ED8, 0);
}
// Disposes of the critical section r3.
PPC_FUNC_IMPL(__imp__sub_829B5FB8) { unbuilt_routine(ctx, base, 0x829B5FB8); }
// Enters the critical section r3.
PPC_FUNC_IMPL(__imp__sub_829B6048) { unbuilt_routine(ctx, base, 0x829B6048); }
// Leaves the critical section r3.
PPC_FUNC_IMPL(__imp__sub_829B60E0) { unbuilt_routine(ctx, base, 0x829B60E0); }
// Counted start of the file-system lock module (the first makes the lock).
PPC_FUNC_IMPL(__imp__sub_829B5250) { unbuilt_routine(ctx, base, 0x829B5250); }
// Counted stop of the file-system lock module (the last disposes of it).
PPC_FUNC_IMPL(__imp__sub_829B52C0) { unbuilt_routine(ctx, base, 0x829B52C0); }
// Enters the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B5338) { unbuilt_routine(ctx, base, 0x829B5338); }
// Leaves the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B5378) { unbuilt_routine(ctx, base, 0x829B5378); }
