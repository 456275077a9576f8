// The random deflection of a contact.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826838B8) { velra::game::unbuilt_routine(ctx, base, 0x826838B8); }
