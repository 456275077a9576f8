// Stand-ins for slot routines of the scene-timeline player that the slot
// update calls and that are written elsewhere: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Framing step toward the goal pose: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241B748) { velra::game::unbuilt_routine(ctx, base, 0x8241B748); }

// ---- Pad sampling into the input channels: r3 = slot, r4 = participant, r5 = 1.
PPC_FUNC_IMPL(__imp__sub_8241E330) { velra::game::unbuilt_routine(ctx, base, 0x8241E330); }

// ---- Camera matrices of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8241AF08) { velra::game::unbuilt_routine(ctx, base, 0x8241AF08); }

// ---- Camera behaviour of the script mode (3): r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82424558) { velra::game::unbuilt_routine(ctx, base, 0x82424558); }
