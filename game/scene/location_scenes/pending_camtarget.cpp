// Routines of neighbouring scene classes that the camera-target scene calls
// and that are not translated in this tree yet: each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// r3 = the scene object: the scene's model instance.
// r3 = the scene object, r4 = n: n effect particles from the work area; r3 = them or 0.
PPC_FUNC_IMPL(__imp__sub_825DBA78) { unbuilt_routine_result(ctx, base, 0x825DBA78, 0); }
// r3 = the camera-target scene object: queues its screen callback.
// r3 = the object: the moving-prop base constructor.
