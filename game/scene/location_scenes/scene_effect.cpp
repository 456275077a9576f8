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

// r3 = an effect record, r4 = the animation-frame texture, r5 = a further
// texture, r6 = the effect's parameter block, r7 = 1: draws the effect.
PPC_FUNC_IMPL(__imp__sub_8262A0B0) { unbuilt_routine(ctx, base, 0x8262A0B0); }

// r3 = an effect record: the effect's render states.
PPC_FUNC_IMPL(__imp__sub_8262AB40) { unbuilt_routine(ctx, base, 0x8262AB40); }

// r3 = an effect record: the effect's off-screen pass.
PPC_FUNC_IMPL(__imp__sub_8262B080) { unbuilt_routine(ctx, base, 0x8262B080); }

// r3 = the effect record, f1 / f2 = the centre's two coordinates: snaps the
// effect centre to the effect's texel grid and keeps the new centre and its
// change in the record.
PPC_FUNC_IMPL(__imp__sub_8262AFC8) { unbuilt_routine(ctx, base, 0x8262AFC8); }
