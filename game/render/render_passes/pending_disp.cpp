#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"
using velra::game::unbuilt_routine;
PPC_FUNC_IMPL(__imp__sub_82534EE0) { unbuilt_routine(ctx, base, 0x82534EE0); }
PPC_FUNC_IMPL(__imp__sub_82530698) { unbuilt_routine(ctx, base, 0x82530698); }
PPC_FUNC_IMPL(__imp__sub_82530820) { unbuilt_routine(ctx, base, 0x82530820); }
PPC_FUNC_IMPL(__imp__sub_82530CA0) { unbuilt_routine(ctx, base, 0x82530CA0); }
PPC_FUNC_IMPL(__imp__sub_82531078) { unbuilt_routine(ctx, base, 0x82531078); }
PPC_FUNC_IMPL(__imp__sub_82531798) { unbuilt_routine(ctx, base, 0x82531798); }
PPC_FUNC_IMPL(__imp__sub_8253BB80) { unbuilt_routine(ctx, base, 0x8253BB80); }
PPC_FUNC_IMPL(__imp__sub_82539B18) { unbuilt_routine(ctx, base, 0x82539B18); }
PPC_FUNC_IMPL(__imp__sub_82532E50) { unbuilt_routine(ctx, base, 0x82532E50); }
PPC_FUNC_IMPL(__imp__sub_8253BA50) { unbuilt_routine(ctx, base, 0x8253BA50); }
