// Court point helpers: clamping, aim points and partner spots.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82683C40) { velra::game::unbuilt_routine(ctx, base, 0x82683C40); }
PPC_FUNC_IMPL(__imp__sub_826843B0) { velra::game::unbuilt_routine(ctx, base, 0x826843B0); }
PPC_FUNC_IMPL(__imp__sub_82684588) { velra::game::unbuilt_routine(ctx, base, 0x82684588); }
PPC_FUNC_IMPL(__imp__sub_82684760) { velra::game::unbuilt_routine(ctx, base, 0x82684760); }
PPC_FUNC_IMPL(__imp__sub_82684870) { velra::game::unbuilt_routine(ctx, base, 0x82684870); }
