// Render states and geometry submission of a draw batch. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8275C2E8) { unbuilt_routine(ctx, base, 0x8275C2E8); }
PPC_FUNC_IMPL(__imp__sub_8275C3F0) { unbuilt_routine(ctx, base, 0x8275C3F0); }
