// Render-context services of the engine: set-up of the render context, the
// shader-state cache and the render state block, the engine's present and the
// state resets. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
