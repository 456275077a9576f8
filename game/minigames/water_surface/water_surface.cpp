// The watercraft race's water surface: the routine that arms the render-pass
// dispatcher's water path, and the water pre-pass and the set-up, which are
// not translated yet (they report their call).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Water surface pre-pass of the render-pass dispatcher (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_8265A560) { velra::game::unbuilt_routine(ctx, base, 0x8265A560); }

// Arms the dispatcher's water path for the frames that follow.
PPC_FUNC_IMPL(__imp__sub_8265A0B8) { guest::store_u8(base, 0x83983F33, 1); }

// Water set-up of the race start. Not translated yet: it reports its call.
PPC_FUNC_IMPL(__imp__sub_82658F08) { velra::game::unbuilt_routine(ctx, base, 0x82658F08); }
