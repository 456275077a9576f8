// The motion and drawing of a chip drop's chips. Not translated yet: the fall
// of one piece reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = ChipDropPiece; no result.
PPC_FUNC_IMPL(__imp__sub_82446600) { velra::game::unbuilt_routine(ctx, base, 0x82446600); }
