// Interim forms of the engine's content-context routines needed by the core
// system services; their owner replaces each block.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_8273FE48: close a content context (interim) ----
// r3 = context; r3 = 1 when it was open. Not built yet: nothing is closed (0).
PPC_FUNC_IMPL(__imp__sub_8273FE48) { velra::game::unbuilt_routine_result(ctx, base, 0x8273FE48, 0); }
