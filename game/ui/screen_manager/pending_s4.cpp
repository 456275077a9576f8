#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82597878) { velra::game::unbuilt_routine(ctx, base, 0x82597878); }
PPC_FUNC_IMPL(__imp__sub_825978D0) { velra::game::unbuilt_routine(ctx, base, 0x825978D0); }
PPC_FUNC_IMPL(__imp__sub_825A0860) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A0860, 0);
}
PPC_FUNC_IMPL(__imp__sub_825A07F0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A07F0, 0);
}
PPC_FUNC_IMPL(__imp__sub_825A0A20) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A0A20, 0);
}
PPC_FUNC_IMPL(__imp__sub_825A2510) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A2510, 1);
}
