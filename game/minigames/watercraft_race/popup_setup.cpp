// The set-up of the local racer's popup-control record and of the race's
// text element with its popup ring, not translated yet: each reports its
// call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Fills the popup-control record r3 for the local racer.
PPC_FUNC_IMPL(__imp__sub_8263F060) { velra::game::unbuilt_routine(ctx, base, 0x8263F060); }
// Resets the race's text element template and the popup ring.
PPC_FUNC_IMPL(__imp__sub_8263FDE0) { velra::game::unbuilt_routine(ctx, base, 0x8263FDE0); }
