// The network library of the offline console: start-up, sockets, addresses and
// quality-of-service probes. Not built yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_829807F8) { unbuilt_routine(ctx, base, 0x829807F8); }
PPC_FUNC_IMPL(__imp__sub_82982520) { unbuilt_routine(ctx, base, 0x82982520); }
PPC_FUNC_IMPL(__imp__sub_82980998) { unbuilt_routine(ctx, base, 0x82980998); }
PPC_FUNC_IMPL(__imp__sub_829809B0) { unbuilt_routine(ctx, base, 0x829809B0); }
PPC_FUNC_IMPL(__imp__sub_829809D8) { unbuilt_routine(ctx, base, 0x829809D8); }
PPC_FUNC_IMPL(__imp__sub_829809C0) { unbuilt_routine(ctx, base, 0x829809C0); }
PPC_FUNC_IMPL(__imp__sub_82980A10) { unbuilt_routine(ctx, base, 0x82980A10); }
PPC_FUNC_IMPL(__imp__sub_829809F0) { unbuilt_routine(ctx, base, 0x829809F0); }
PPC_FUNC_IMPL(__imp__sub_82980A30) { unbuilt_routine(ctx, base, 0x82980A30); }
PPC_FUNC_IMPL(__imp__sub_829808D0) { unbuilt_routine(ctx, base, 0x829808D0); }
PPC_FUNC_IMPL(__imp__sub_82980808) { unbuilt_routine(ctx, base, 0x82980808); }
PPC_FUNC_IMPL(__imp__sub_82980820) { unbuilt_routine(ctx, base, 0x82980820); }
PPC_FUNC_IMPL(__imp__sub_82980838) { unbuilt_routine(ctx, base, 0x82980838); }
PPC_FUNC_IMPL(__imp__sub_82980858) { unbuilt_routine(ctx, base, 0x82980858); }
PPC_FUNC_IMPL(__imp__sub_829808C0) { unbuilt_routine(ctx, base, 0x829808C0); }
