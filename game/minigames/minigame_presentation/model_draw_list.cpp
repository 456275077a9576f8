// The minigame presentation's model draw list. Not translated yet: an append
// reports its call and adds nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = draw list, r4 = item word, the 4 x 4 matrix by value from r5
// (its last two doublewords in the caller's stack slots), f1 = weight.
PPC_FUNC_IMPL(__imp__sub_8246F770) { velra::game::unbuilt_routine(ctx, base, 0x8246F770); }
