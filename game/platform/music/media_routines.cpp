// The system media routines the game calls around a full-screen movie: the
// first before the movie starts, its counterpart after it ends. Their answers
// are not read. Not built yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82995780) { unbuilt_routine(ctx, base, 0x82995780); }
PPC_FUNC_IMPL(__imp__sub_82995858) { unbuilt_routine(ctx, base, 0x82995858); }
