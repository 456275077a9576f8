// Flag entries of the vacation screens' per-character table, set from the
// characters' motion scripts. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = slot, r4 = value (u16), r5 = 0, r6 = 0 or a signed value, r7 = r8 = 0.
PPC_FUNC_IMPL(__imp__sub_826F42B0) { velra::game::unbuilt_routine(ctx, base, 0x826F42B0); }
