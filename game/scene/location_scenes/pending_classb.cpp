// Routines the scene class methods here call that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825D1808) { velra::game::unbuilt_routine(ctx, base, 0x825D1808); }
PPC_FUNC_IMPL(__imp__sub_825D1900) { velra::game::unbuilt_routine(ctx, base, 0x825D1900); }
PPC_FUNC_IMPL(__imp__sub_825D0698) { velra::game::unbuilt_routine(ctx, base, 0x825D0698); }
PPC_FUNC_IMPL(__imp__sub_825D1C88) { velra::game::unbuilt_routine(ctx, base, 0x825D1C88); }
PPC_FUNC_IMPL(__imp__sub_825D0768) { velra::game::unbuilt_routine(ctx, base, 0x825D0768); }
PPC_FUNC_IMPL(__imp__sub_825D5350) { velra::game::unbuilt_routine(ctx, base, 0x825D5350); }
PPC_FUNC_IMPL(__imp__sub_825D5E40) { velra::game::unbuilt_routine(ctx, base, 0x825D5E40); }
PPC_FUNC_IMPL(__imp__sub_825D7858) { velra::game::unbuilt_routine(ctx, base, 0x825D7858); }
PPC_FUNC_IMPL(__imp__sub_825D7938) { velra::game::unbuilt_routine(ctx, base, 0x825D7938); }
PPC_FUNC_IMPL(__imp__sub_825D7E80) { velra::game::unbuilt_routine(ctx, base, 0x825D7E80); }
PPC_FUNC_IMPL(__imp__sub_825D80B8) { velra::game::unbuilt_routine(ctx, base, 0x825D80B8); }
PPC_FUNC_IMPL(__imp__sub_825D8798) { velra::game::unbuilt_routine(ctx, base, 0x825D8798); }
PPC_FUNC_IMPL(__imp__sub_825D7F90) { velra::game::unbuilt_routine(ctx, base, 0x825D7F90); }
PPC_FUNC_IMPL(__imp__sub_8262AFC8) { velra::game::unbuilt_routine(ctx, base, 0x8262AFC8); }
PPC_FUNC_IMPL(__imp__sub_8262AF50) { velra::game::unbuilt_routine(ctx, base, 0x8262AF50); }
