// Upload of the drawn surface into the vertex buffer drawn this frame. Not
// translated yet: it reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8265A348) { velra::game::unbuilt_routine(ctx, base, 0x8265A348); }
