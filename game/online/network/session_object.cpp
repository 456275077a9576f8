// The network session object's state machine (its reset and its events)
// and its handling of other sessions' advertisements.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Resets session object r3 (request and list state).
PPC_FUNC_IMPL(__imp__sub_82527B80) { unbuilt_routine(ctx, base, 0x82527B80); }
// Posts event r5 with value r4 to session object r3.
PPC_FUNC_IMPL(__imp__sub_82527470) { unbuilt_routine(ctx, base, 0x82527470); }
// An advertisement r4 of another session reaching the session object r3.
PPC_FUNC_IMPL(__imp__sub_82528C90) { unbuilt_routine(ctx, base, 0x82528C90); }
