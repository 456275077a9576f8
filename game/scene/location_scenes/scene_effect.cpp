// The location scenes' shared screen effect, common to five scene classes:
// its texture and surface headers, shaders and vertex declaration, its draw,
// its render states, the impulses events add and its off-screen pass. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the effect record, r4 = the slot, r5 = 2: the effect's own texture and
// surface headers.
PPC_FUNC_IMPL(__imp__sub_82629760) { unbuilt_routine(ctx, base, 0x82629760); }

// r3 = an effect record, f1 to f5 = the effect's parameters: its shaders,
// vertex declaration and buffers.
PPC_FUNC_IMPL(__imp__sub_826299E8) { unbuilt_routine(ctx, base, 0x826299E8); }

// r3 = an effect record, r4 = the animation-frame texture, r5 = a further
// texture, r6 = the effect's parameter block, r7 = 1: draws the effect.
PPC_FUNC_IMPL(__imp__sub_8262A0B0) { unbuilt_routine(ctx, base, 0x8262A0B0); }

// r3 = an effect record: the effect's render states.
PPC_FUNC_IMPL(__imp__sub_8262AB40) { unbuilt_routine(ctx, base, 0x8262AB40); }

// r3 = the effect record, v1 = a position, f1 = strength: adds an impulse
// while fewer than four are active.
PPC_FUNC_IMPL(__imp__sub_8262AEB0) { unbuilt_routine(ctx, base, 0x8262AEB0); }

// r3 = an effect record: the effect's off-screen pass.
PPC_FUNC_IMPL(__imp__sub_8262B080) { unbuilt_routine(ctx, base, 0x8262B080); }

// r3 = the effect record, f1 / f2 = the centre's two coordinates: snaps the
// effect centre to the effect's texel grid and keeps the new centre and its
// change in the record.
PPC_FUNC_IMPL(__imp__sub_8262AFC8) { unbuilt_routine(ctx, base, 0x8262AFC8); }
// No arguments: the follow-up of the centre snap.
PPC_FUNC_IMPL(__imp__sub_8262AF50) { unbuilt_routine(ctx, base, 0x8262AF50); }
