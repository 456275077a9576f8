// The chip drops of the casino tables. Not translated yet: the reset
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = ChipDrop: clears the pieces, the column and the count; id 254.
PPC_FUNC_IMPL(__imp__sub_82445E60) { velra::game::unbuilt_routine(ctx, base, 0x82445E60); }
