// The voice reactions of the volleyball players. Not translated yet: each routine reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268EBC8) { velra::game::unbuilt_routine(ctx, base, 0x8268EBC8); }
PPC_FUNC_IMPL(__imp__sub_8268EC60) { velra::game::unbuilt_routine(ctx, base, 0x8268EC60); }
PPC_FUNC_IMPL(__imp__sub_8268ED60) { velra::game::unbuilt_routine(ctx, base, 0x8268ED60); }
PPC_FUNC_IMPL(__imp__sub_8268EE68) { velra::game::unbuilt_routine(ctx, base, 0x8268EE68); }
PPC_FUNC_IMPL(__imp__sub_8268F768) { velra::game::unbuilt_routine(ctx, base, 0x8268F768); }
