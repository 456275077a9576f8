// The animation event step of a lobby character (sounds and effects at the
// frames its clip's event list names). Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82572E60) { velra::game::unbuilt_routine(ctx, base, 0x82572E60); }
