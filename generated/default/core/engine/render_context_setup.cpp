// Render-context services of the engine: set-up of the render context, the
// shader-state cache and the render state block, the engine's present and the
// state resets. Not translated yet: each reports its call and does nothing.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8273BDD0) { unbuilt_routine(ctx, base, 0x8273BDD0); }
PPC_FUNC_IMPL(__imp__sub_8273C140) { unbuilt_routine(ctx, base, 0x8273C140); }
PPC_FUNC_IMPL(__imp__sub_8273CA00) { unbuilt_routine(ctx, base, 0x8273CA00); }
PPC_FUNC_IMPL(__imp__sub_8273CA68) { unbuilt_routine(ctx, base, 0x8273CA68); }
PPC_FUNC_IMPL(__imp__sub_8273E608) { unbuilt_routine(ctx, base, 0x8273E608); }
PPC_FUNC_IMPL(__imp__sub_8273F5E0) { unbuilt_routine(ctx, base, 0x8273F5E0); }
PPC_FUNC_IMPL(__imp__sub_82745710) { unbuilt_routine(ctx, base, 0x82745710); }
