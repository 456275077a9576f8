// The computer players' second betting round: the position score and the
// clamped rule percentage that the first round's decisions also read.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8245B040) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245B040, 0);
}
PPC_FUNC_IMPL(__imp__sub_82458188) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82458188, 0);
}
