// The teamwork bonus events of a match. Not translated yet: each routine reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268FA38) { velra::game::unbuilt_routine(ctx, base, 0x8268FA38); }
PPC_FUNC_IMPL(__imp__sub_8268FE80) { velra::game::unbuilt_routine(ctx, base, 0x8268FE80); }
PPC_FUNC_IMPL(__imp__sub_8268FC68) { velra::game::unbuilt_routine(ctx, base, 0x8268FC68); }
PPC_FUNC_IMPL(__imp__sub_8268FD70) { velra::game::unbuilt_routine(ctx, base, 0x8268FD70); }
PPC_FUNC_IMPL(__imp__sub_8268FDD0) { velra::game::unbuilt_routine(ctx, base, 0x8268FDD0); }
