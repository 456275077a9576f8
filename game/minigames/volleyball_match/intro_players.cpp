// The intro player routine and the start positions. Not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826913C0) { velra::game::unbuilt_routine(ctx, base, 0x826913C0); }
PPC_FUNC_IMPL(__imp__sub_82691428) { velra::game::unbuilt_routine(ctx, base, 0x82691428); }
PPC_FUNC_IMPL(__imp__sub_826914B8) { velra::game::unbuilt_routine(ctx, base, 0x826914B8); }
