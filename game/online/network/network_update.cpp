// The network layer's initialisation and per-frame update. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8252A9F8) { unbuilt_routine(ctx, base, 0x8252A9F8); }
PPC_FUNC_IMPL(__imp__sub_8252ABB0) { unbuilt_routine(ctx, base, 0x8252ABB0); }
PPC_FUNC_IMPL(__imp__sub_8252C068) { unbuilt_routine(ctx, base, 0x8252C068); }
