// Net-plane contact responses.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826831A0) { velra::game::unbuilt_routine(ctx, base, 0x826831A0); }
PPC_FUNC_IMPL(__imp__sub_82683388) { velra::game::unbuilt_routine(ctx, base, 0x82683388); }
PPC_FUNC_IMPL(__imp__sub_82683450) { velra::game::unbuilt_routine(ctx, base, 0x82683450); }
PPC_FUNC_IMPL(__imp__sub_82683520) { velra::game::unbuilt_routine(ctx, base, 0x82683520); }
PPC_FUNC_IMPL(__imp__sub_826835E8) { velra::game::unbuilt_routine(ctx, base, 0x826835E8); }
PPC_FUNC_IMPL(__imp__sub_82684EF0) { velra::game::unbuilt_routine(ctx, base, 0x82684EF0); }
