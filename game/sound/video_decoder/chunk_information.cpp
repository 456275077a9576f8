// The chunk information records the player arenas hold: pool start, take,
// release, the region of a record and its table look-up. Not built yet:
// each reports its call and writes nothing; the take answers 0 (no record
// free).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Pool start of the chunk information records.
PPC_FUNC_IMPL(__imp__sub_829D1608) { unbuilt_routine(ctx, base, 0x829D1608); }
// Takes a chunk information record: the record, 0 = none free.
PPC_FUNC_IMPL(__imp__sub_829D14A8) { unbuilt_routine_result(ctx, base, 0x829D14A8, 0); }
// Gives the record r3 back (0 = nothing).
PPC_FUNC_IMPL(__imp__sub_829D12D8) { unbuilt_routine(ctx, base, 0x829D12D8); }
// Region of the record r3 := {r4, r5 bytes}, then scanned for its chunks.
PPC_FUNC_IMPL(__imp__sub_829D1500) { unbuilt_routine(ctx, base, 0x829D1500); }
// Table entry of the record r3 with entry size r4: two values into the
// words r5 and r6.
PPC_FUNC_IMPL(__imp__sub_829D1518) { unbuilt_routine(ctx, base, 0x829D1518); }
