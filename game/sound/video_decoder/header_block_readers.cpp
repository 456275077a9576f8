// The header reader's routines that the movie player's header probe pool
// reaches: the pool descriptor and entry helpers, the two layout
// recognisers and the version readers of each layout. Not built yet: each
// reports its call and writes nothing; the free test answers 0 (not free),
// the recognisers and readers 0 (not found).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Pool descriptor r3 = {count r4, 0, array r5}.
PPC_FUNC_IMPL(__imp__sub_829D4400) { unbuilt_routine(ctx, base, 0x829D4400); }
// Entry r3 takes the block r4 of length r5 and is marked taken.
PPC_FUNC_IMPL(__imp__sub_829D4418) { unbuilt_routine(ctx, base, 0x829D4418); }
// Clears the first 16 bytes of each of r3 24-byte entries at r4.
PPC_FUNC_IMPL(__imp__sub_829D4430) { unbuilt_routine(ctx, base, 0x829D4430); }
// 1 when the entry r3 is free.
PPC_FUNC_IMPL(__imp__sub_829D4478) { unbuilt_routine_result(ctx, base, 0x829D4478, 0); }
// Recognisers of the first and the second layout (entry r3, scratch r4).
PPC_FUNC_IMPL(__imp__sub_829D5048) { unbuilt_routine_result(ctx, base, 0x829D5048, 0); }
PPC_FUNC_IMPL(__imp__sub_829D4590) { unbuilt_routine_result(ctx, base, 0x829D4590, 0); }
// Version A, layout version and version C of the first layout (entry r3,
// major into r4, minor into r5).
PPC_FUNC_IMPL(__imp__sub_829D5D08) { unbuilt_routine_result(ctx, base, 0x829D5D08, 0); }
PPC_FUNC_IMPL(__imp__sub_829D5150) { unbuilt_routine_result(ctx, base, 0x829D5150, 0); }
PPC_FUNC_IMPL(__imp__sub_829D5168) { unbuilt_routine_result(ctx, base, 0x829D5168, 0); }
// The same three of the second layout.
PPC_FUNC_IMPL(__imp__sub_829D4FC0) { unbuilt_routine_result(ctx, base, 0x829D4FC0, 0); }
PPC_FUNC_IMPL(__imp__sub_829D4738) { unbuilt_routine_result(ctx, base, 0x829D4738, 0); }
PPC_FUNC_IMPL(__imp__sub_829D4768) { unbuilt_routine_result(ctx, base, 0x829D4768, 0); }
