// The location objects' render resource: a small texture with the effect
// draw that reads it. Not translated yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the render resource record, r4 = the slot, r5 = 2, r6 = width, r7 =
// height: the record's texture header.
PPC_FUNC_IMPL(__imp__sub_82626548) { unbuilt_routine(ctx, base, 0x82626548); }

// r3 = the render resource record, r4 = a vertex shader, r5 = a texture,
// v1 = a parameter vector: the record's texture on sampler 16 and the
// effect's draws.
PPC_FUNC_IMPL(__imp__sub_82627348) { unbuilt_routine(ctx, base, 0x82627348); }
