// Item-list services of the girls' profiles that the gift and daily item
// routines call, and a location screen's fallback scene start. Not translated yet: each
// reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Places item r4 in girl r3's CharacterItemList; r3 = the entry or -1.
PPC_FUNC_IMPL(__imp__sub_826BBE70) { unbuilt_routine_result(ctx, base, 0x826BBE70, ~uint64_t{0}); }

// Appends item r4 to the pending gifts of the GirlProfile at r3; r3 = 1 when
// the list was full.
PPC_FUNC_IMPL(__imp__sub_826BC608) { unbuilt_routine_result(ctx, base, 0x826BC608, 1); }

// Adds item r4 with the weight byte r5 to the candidate list r3.
PPC_FUNC_IMPL(__imp__sub_826B9050) { unbuilt_routine(ctx, base, 0x826B9050); }

// Fallback scene start of a location screen: r3 = signed kind byte, r4 = time
// of day.
PPC_FUNC_IMPL(__imp__sub_826B87D8) { unbuilt_routine(ctx, base, 0x826B87D8); }
