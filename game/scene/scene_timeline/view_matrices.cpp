// View and projection matrix builders of the scene timeline player, which
// the model preview and the scene cameras use.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Look-at view matrix builder: r3 = 64-byte destination, v1 = eye, v2 =
// target, f1 = roll. Not built yet: it reports the call and leaves the
// destination alone.
PPC_FUNC_IMPL(__imp__sub_824199B0) { velra::game::unbuilt_routine(ctx, base, 0x824199B0); }

// ---- Perspective projection builder: r3 = 64-byte destination, f1 = field of
// view, f2 = aspect term, f3 = near, f4 = far. Not built yet: it reports the
// call and leaves the destination alone.
PPC_FUNC_IMPL(__imp__sub_82419DF0) { velra::game::unbuilt_routine(ctx, base, 0x82419DF0); }

// ---- View block builder: r3 = view block, f1 = field of view, f2 = roll,
// f3 = aspect, f4 = near, f5 = far, v1 = eye, v2 = target. Not built yet: it
// reports the call and leaves the block alone.
PPC_FUNC_IMPL(__imp__sub_82419F68) { velra::game::unbuilt_routine(ctx, base, 0x82419F68); }
