// The current character's money. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Adds the amount r3 to the current character's money, within 0 to
// 99,999,999; r3 = the new money.
PPC_FUNC_IMPL(__imp__sub_826CAAA8) { velra::game::unbuilt_routine(ctx, base, 0x826CAAA8); }

// Stores the amount r3, clamped to 0 to 99,999,999, as the current
// character's money; r3 = the address of the money word.
PPC_FUNC_IMPL(__imp__sub_826CAA50) { velra::game::unbuilt_routine(ctx, base, 0x826CAA50); }
