// The voice set-up and the voice play dispatch that the voice creation
// calls. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Initial state of voice r3.
PPC_FUNC_IMPL(__imp__sub_82668290) { velra::game::unbuilt_routine(ctx, base, 0x82668290); }
// Starts voice r3 for sound record r4 with start argument r5 and level f1.
PPC_FUNC_IMPL(__imp__sub_82668CC8) { velra::game::unbuilt_routine(ctx, base, 0x82668CC8); }
