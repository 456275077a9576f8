// Relation, level and item-list services of the girls' profiles that the
// relation, gift and daily item routines call. Not translated yet: each
// reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Adds the signed 16-bit r3 to R[r5][r4] (girl r4's value in girl r5's row),
// clamped to 0..100.
PPC_FUNC_IMPL(__imp__sub_826BA120) { unbuilt_routine(ctx, base, 0x826BA120); }

// r3 = how many girls have a status byte above 3.
PPC_FUNC_IMPL(__imp__sub_826BC248) { unbuilt_routine_result(ctx, base, 0x826BC248, 0); }

// Changes girl r3's relation level by the signed byte r4 within 0..9; r3 = the
// new level (9 for a girl above 8).
PPC_FUNC_IMPL(__imp__sub_826BB088) { unbuilt_routine_result(ctx, base, 0x826BB088, 9); }

// Places item r4 in girl r3's CharacterItemList; r3 = the entry or -1.
PPC_FUNC_IMPL(__imp__sub_826BBE70) { unbuilt_routine_result(ctx, base, 0x826BBE70, ~uint64_t{0}); }

// Appends item r4 to the pending gifts of the GirlProfile at r3; r3 = 1 when
// the list was full.
PPC_FUNC_IMPL(__imp__sub_826BC608) { unbuilt_routine_result(ctx, base, 0x826BC608, 1); }

// Adds item r4 with the weight byte r5 to the candidate list r3.
PPC_FUNC_IMPL(__imp__sub_826B9050) { unbuilt_routine(ctx, base, 0x826B9050); }
