// The casino games' constructors of their shared table and record objects.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82458410) { unbuilt_routine(ctx, base, 0x82458410); }
