// The per-character entries of the vacation state block 0x834BC970. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Updates the entry of each character 0 to 8.
PPC_FUNC_IMPL(__imp__sub_826E5790) { velra::game::unbuilt_routine(ctx, base, 0x826E5790); }
