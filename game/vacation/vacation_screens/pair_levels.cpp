// The pair levels of the nine girls, as the pair icons show them. Not
// translated yet: it reports its call and fills nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = nine words to fill with each girl's pair level (0, 1 or 2).
PPC_FUNC_IMPL(__imp__sub_826E47E0) { velra::game::unbuilt_routine(ctx, base, 0x826E47E0); }
