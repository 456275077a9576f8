// Front-end screens and the script interpreter they run.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824B91A0) { velra::game::unbuilt_routine(ctx, base, 0x824B91A0); }
PPC_FUNC_IMPL(__imp__sub_824C0770) { velra::game::unbuilt_routine(ctx, base, 0x824C0770); }
PPC_FUNC_IMPL(__imp__sub_824C08B8) { velra::game::unbuilt_routine(ctx, base, 0x824C08B8); }
PPC_FUNC_IMPL(__imp__sub_824C1350) { velra::game::unbuilt_routine(ctx, base, 0x824C1350); }
