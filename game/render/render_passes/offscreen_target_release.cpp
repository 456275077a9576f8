// The release of an offscreen target's four surfaces.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824F8EF8) { velra::game::unbuilt_routine(ctx, base, 0x824F8EF8); }
