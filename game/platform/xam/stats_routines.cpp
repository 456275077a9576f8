// The statistics and achievement services of the offline console. Not built
// yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82781C98) { unbuilt_routine(ctx, base, 0x82781C98); }
PPC_FUNC_IMPL(__imp__sub_829822B0) { unbuilt_routine(ctx, base, 0x829822B0); }
PPC_FUNC_IMPL(__imp__sub_82982210) { unbuilt_routine(ctx, base, 0x82982210); }
PPC_FUNC_IMPL(__imp__sub_82781D80) { unbuilt_routine(ctx, base, 0x82781D80); }
PPC_FUNC_IMPL(__imp__sub_82781DE0) { unbuilt_routine(ctx, base, 0x82781DE0); }
PPC_FUNC_IMPL(__imp__sub_82781E40) { unbuilt_routine(ctx, base, 0x82781E40); }
PPC_FUNC_IMPL(__imp__sub_82781A30) { unbuilt_routine(ctx, base, 0x82781A30); }
