// Render helpers over the platform Direct3D runtime: the set-up of the helper
// blocks. Not translated yet: each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82755280) { unbuilt_routine(ctx, base, 0x82755280); }
PPC_FUNC_IMPL(__imp__sub_82755368) { unbuilt_routine(ctx, base, 0x82755368); }
