// The movie manager and music service steps of the frame. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_826B2270) { unbuilt_routine(ctx, base, 0x826B2270); }
PPC_FUNC_IMPL(__imp__sub_826B2600) { unbuilt_routine(ctx, base, 0x826B2600); }
PPC_FUNC_IMPL(__imp__sub_826B2890) { unbuilt_routine(ctx, base, 0x826B2890); }
PPC_FUNC_IMPL(__imp__sub_826B2978) { unbuilt_routine(ctx, base, 0x826B2978); }
