// Routines of this scene that other work completes; until then they answer
// "not set".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82618918) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82618918, 0);
}
PPC_FUNC_IMPL(__imp__sub_8261BB20) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8261BB20, 0);
}
