// Spawning of effect emitters by type. Not translated yet: reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Spawns an effect emitter of type r3 with the float parameter f1, the
// position v1 and the vector parameter v2. No result.
PPC_FUNC_IMPL(__imp__sub_82672E40) { unbuilt_routine(ctx, base, 0x82672E40); }
