// The user's side of the poker table: the suggested holds of the draw and
// the table-mode step after her actions.
// Not translated yet: each reports its call and does nothing (no decision).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8245BE08) { velra::game::unbuilt_routine(ctx, base, 0x8245BE08); }
PPC_FUNC_IMPL(__imp__sub_8245BA68) { velra::game::unbuilt_routine(ctx, base, 0x8245BA68); }
