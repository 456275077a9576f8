// Stand-in for the shape transition table build until it is translated.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824B1378) { velra::game::unbuilt_routine(ctx, base, 0x824B1378); }
