// The computer players' choice of the cards they keep in the draw.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8245BF60) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245BF60, 0);
}
// Hold choice of a one-pair hand; 0 = it has not set the holds.
PPC_FUNC_IMPL(__imp__sub_8245CCD0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245CCD0, 0);
}
