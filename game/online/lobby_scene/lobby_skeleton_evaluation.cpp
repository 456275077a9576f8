// The per-frame pose evaluators of the lobby characters (full pose for body
// flag 2, rotations only for the others). Not translated yet: each reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8256E520) { unbuilt_routine(ctx, base, 0x8256E520); }
PPC_FUNC_IMPL(__imp__sub_825708E8) { unbuilt_routine(ctx, base, 0x825708E8); }
