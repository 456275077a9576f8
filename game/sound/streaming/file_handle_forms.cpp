// File-handle routines of the streaming library that the archive directory
// loader calls: the argument check of a directory load, the trace ring entry,
// handle allocation, the region and archive-entry set-ups, the read into
// memory and the close. Not translated yet: each reports its call; the check
// finds nothing wrong (the loader bounds the id and the record itself), the
// set-up refuses, no handle is allocated or opened, and a read fails.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Argument check of a directory load: r3 = archive id, r4 = record. 0, or -3.
PPC_FUNC_IMPL(__imp__sub_829A62B8) { unbuilt_routine_result(ctx, base, 0x829A62B8, 0); }
// Trace ring entry: r3 = operation, r4 = phase, r5 to r7 = its arguments.
PPC_FUNC_IMPL(__imp__sub_829A6230) { unbuilt_routine(ctx, base, 0x829A6230); }
// Allocates and initialises a file handle: the handle, or 0.
PPC_FUNC_IMPL(__imp__sub_829A6350) { unbuilt_routine_result(ctx, base, 0x829A6350, 0); }
// Read into memory: r3 = handle, r4 = sector count, r5 = destination. The
// sectors requested, or negative.
PPC_FUNC_IMPL(__imp__sub_829A6550) { unbuilt_routine_result(ctx, base, 0x829A6550, 0xFFFFFFFFull); }
// Closes handle r3.
PPC_FUNC_IMPL(__imp__sub_829A6990) { unbuilt_routine(ctx, base, 0x829A6990); }
// Opens a handle on a region of a file: r3 = path, r4 = open-mode word, r5 =
// base sector, r6 = sector count. The handle, or 0.
PPC_FUNC_IMPL(__imp__sub_829A7328) { unbuilt_routine_result(ctx, base, 0x829A7328, 0); }
// Sets handle r3 up on entry r5 of archive r4: 0, -3 or -1.
PPC_FUNC_IMPL(__imp__sub_829A73E0) { unbuilt_routine_result(ctx, base, 0x829A73E0, 0xFFFFFFFFull); }
