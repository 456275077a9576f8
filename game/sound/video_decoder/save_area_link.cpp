// The save-area link of a player and the caller's rate setters the reset of
// a player re-applies. Not built yet: each reports its call and answers 0
// (nothing refused).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Links the save area r4 to the player r3.
PPC_FUNC_IMPL(__imp__sub_829D1C38) { unbuilt_routine_result(ctx, base, 0x829D1C38, 0); }
// Caller base rate r4 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D2040) { unbuilt_routine_result(ctx, base, 0x829D2040, 0); }
// Caller ratio of the player r3: divisor r4, multiplier r5.
PPC_FUNC_IMPL(__imp__sub_829D20B0) { unbuilt_routine_result(ctx, base, 0x829D20B0, 0); }
// Forced rate r4 of the player r3 (used when positive).
PPC_FUNC_IMPL(__imp__sub_829D2118) { unbuilt_routine_result(ctx, base, 0x829D2118, 0); }
// Caller offset r4 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D1DC0) { unbuilt_routine_result(ctx, base, 0x829D1DC0, 0); }
