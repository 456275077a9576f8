// Services of the asset streaming manager that its slot families call: the
// loaded-table sort, the read stop, a character model slot test, the stops
// of the bundle and sound bank records, and the second sound bank object's
// release. Not translated yet: each reports its call; the test answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Character model slot r3 is idle with a current model: 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8266DB58) { unbuilt_routine_result(ctx, base, 0x8266DB58, 0); }
