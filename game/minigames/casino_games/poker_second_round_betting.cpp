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
// Second-round decisions of ordinary tables and of the table mode.
PPC_FUNC_IMPL(__imp__sub_8245AA40) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245AA40, 0);
}
PPC_FUNC_IMPL(__imp__sub_8245B1A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245B1A0, 0);
}
