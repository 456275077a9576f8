// Least form of the render pipeline routine that the engine's draw-item
// callback calls; its owner replaces it.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Sampler-1 texture binding for the draw-item callback: r3 = mode flag.
// Not translated yet: reports its call and binds nothing.
PPC_FUNC_IMPL(__imp__sub_8253CD28) { velra::game::unbuilt_routine(ctx, base, 0x8253CD28); }
