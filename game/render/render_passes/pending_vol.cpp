// Filter stages of the render pipeline that the volume slice pass runs. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Horizontal and vertical filter passes: r3 = source texture, r4 =
// destination texture, r5 = render surface, r7 = pixel shader override.
PPC_FUNC_IMPL(__imp__sub_8253EFE8) { unbuilt_routine(ctx, base, 0x8253EFE8); }
PPC_FUNC_IMPL(__imp__sub_8253F238) { unbuilt_routine(ctx, base, 0x8253F238); }
