// The pool game's per-frame main update. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the game state (0x83952DE0); no result.
PPC_FUNC_IMPL(__imp__sub_82695940) { velra::game::unbuilt_routine(ctx, base, 0x82695940); }
