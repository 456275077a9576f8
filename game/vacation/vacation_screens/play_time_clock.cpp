// The play-time commit of the vacation mode's save points. Not translated
// yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = event code, r4 = current girl: adds the play time since the last
// commit, records the event and refreshes the save snapshot.
PPC_FUNC_IMPL(__imp__sub_826E4650) { velra::game::unbuilt_routine(ctx, base, 0x826E4650); }
