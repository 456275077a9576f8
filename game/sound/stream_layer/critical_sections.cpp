// The file-system lock of the stream layer: its counted module start and
// stop, and its entry and exit. Not built yet: each reports its call and does
// nothing, so callers run unguarded.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Counted start of the file-system lock module (the first makes the lock).
PPC_FUNC_IMPL(__imp__sub_829B5250) { unbuilt_routine(ctx, base, 0x829B5250); }
// Counted stop of the file-system lock module (the last disposes of it).
PPC_FUNC_IMPL(__imp__sub_829B52C0) { unbuilt_routine(ctx, base, 0x829B52C0); }
// Enters the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B5338) { unbuilt_routine(ctx, base, 0x829B5338); }
// Leaves the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B5378) { unbuilt_routine(ctx, base, 0x829B5378); }
