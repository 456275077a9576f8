// The session object's handling of other sessions' advertisements. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// An advertisement r4 of another session reaching the session object r3.
PPC_FUNC_IMPL(__imp__sub_82528C90) { velra::game::unbuilt_routine(ctx, base, 0x82528C90); }
