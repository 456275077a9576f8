// The render pipeline's default textures: two 1 x 1 textures (white at
// 0x83984A10, zero at 0x83984A14) that model-drawing code binds as fixed
// textures.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Sampler-1 texture binding for the draw-item callback: r3 = mode flag.
// Not built yet: reports its call and binds nothing.
PPC_FUNC_IMPL(__imp__sub_8253CD28) { velra::game::unbuilt_routine(ctx, base, 0x8253CD28); }
