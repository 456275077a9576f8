// Upload of the drawn surface into a vertex buffer of the central grid. Not
// translated yet: it reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Fills the grid vertex data r4 of the mesh record r3 from the drawn
// surface (r5 = 0).
PPC_FUNC_IMPL(__imp__sub_8265AC48) { velra::game::unbuilt_routine(ctx, base, 0x8265AC48); }
