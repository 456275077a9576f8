// Network layer calls of the online screens: the request and data exchanges,
// datagrams and presence. Not translated yet: each reports its call; the
// exchange completion queries answer "done".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8252BF48) { velra::game::unbuilt_routine(ctx, base, 0x8252BF48); }
PPC_FUNC_IMPL(__imp__sub_8252BFB0) { velra::game::unbuilt_routine(ctx, base, 0x8252BFB0); }
