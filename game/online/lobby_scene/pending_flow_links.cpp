// Routines of the lobby's frames that the lobby flow's drawing calls and that
// are not built yet: each reports that it is not built and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The pop-up panel driver: sizes the lobby pop-up frame around its centre and
// draws it with its pointer tail. f1/f2 = centre, f3 to f6 = the tail's
// points, f9 = content height, f10/f11 = scales, f12 = alpha factor; the
// colour word at the caller's r1+124.
PPC_FUNC_IMPL(__imp__sub_82583B90) { velra::game::unbuilt_routine(ctx, base, 0x82583B90); }
