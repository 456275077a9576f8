// The reset of the minigame presentation records (chip drops and their
// state). Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the presentation block 0x83A920E0.
PPC_FUNC_IMPL(__imp__sub_82461528) { velra::game::unbuilt_routine(ctx, base, 0x82461528); }
