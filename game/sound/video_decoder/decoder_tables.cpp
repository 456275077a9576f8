// The table builders the video decoder library's set-up runs once: the
// variable-length-code tables with their fast copy in work area B, the scan,
// matrix and escape tables of the work area, the motion-compensation kernel
// table, the kernel tables' publication, and the decoding-state block of
// each instance. Not built yet: each reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Builds every code table and the directory; r3 = the fast block or 0.
PPC_FUNC_IMPL(__imp__sub_829DDA00) { unbuilt_routine(ctx, base, 0x829DDA00); }
// Scan table, default intra matrix and the work area W = r3's small tables.
PPC_FUNC_IMPL(__imp__sub_829DE868) { unbuilt_routine(ctx, base, 0x829DE868); }
// The motion-compensation kernel table.
PPC_FUNC_IMPL(__imp__sub_829DE118) { unbuilt_routine(ctx, base, 0x829DE118); }
// Publishes the work area r3 and its kernel tables.
PPC_FUNC_IMPL(__imp__sub_829DE370) { unbuilt_routine(ctx, base, 0x829DE370); }
// Writes the 84-byte decoding-state block r3 (instance +120).
PPC_FUNC_IMPL(__imp__sub_829DE238) { unbuilt_routine(ctx, base, 0x829DE238); }
