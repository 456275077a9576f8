// Stages of the online lobby scene that the render root runs. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82568588) { unbuilt_routine(ctx, base, 0x82568588); }
PPC_FUNC_IMPL(__imp__sub_82576548) { unbuilt_routine(ctx, base, 0x82576548); }
PPC_FUNC_IMPL(__imp__sub_82577898) { unbuilt_routine(ctx, base, 0x82577898); }
