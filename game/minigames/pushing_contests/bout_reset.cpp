// The pushing contest's bout reset of both players and the camera fields.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82699F60) { velra::game::unbuilt_routine(ctx, base, 0x82699F60); }
