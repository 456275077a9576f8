// Services of the asset streaming manager that its slot families call: the
// loaded-table sort, the read stop, a character model slot test, the stops
// of the bundle and sound bank records, and the second sound bank object's
// release. Not translated yet: each reports its call; the test answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Stops bundle slot r3 (r4 = wait flag).
PPC_FUNC_IMPL(__imp__sub_8266B958) { unbuilt_routine(ctx, base, 0x8266B958); }
// Cancels sound bank record r4 of group r3 and makes it idle.
PPC_FUNC_IMPL(__imp__sub_82670138) { unbuilt_routine(ctx, base, 0x82670138); }
