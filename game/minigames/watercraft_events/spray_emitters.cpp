// The racers' spray emitters along the hull strips' point chains, and the
// spawner that decides a racer's spray particles for the frame. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Spray particles of the `JetRacerEffects` record r3 for this frame.
PPC_FUNC_IMPL(__imp__sub_8264E5B8) { unbuilt_routine(ctx, base, 0x8264E5B8); }
// Strip spray along the chain of side r5 of strip r4 of record r3.
PPC_FUNC_IMPL(__imp__sub_8264F638) { unbuilt_routine(ctx, base, 0x8264F638); }
// Heavy spray along side r4 of strip 3 of record r3.
PPC_FUNC_IMPL(__imp__sub_826502D8) { unbuilt_routine(ctx, base, 0x826502D8); }
