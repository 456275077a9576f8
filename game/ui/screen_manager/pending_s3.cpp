#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8259CD50) { velra::game::unbuilt_routine(ctx, base, 0x8259CD50); }
PPC_FUNC_IMPL(__imp__sub_825A1E48) { velra::game::unbuilt_routine(ctx, base, 0x825A1E48); }
PPC_FUNC_IMPL(__imp__sub_8259F188) { velra::game::unbuilt_routine(ctx, base, 0x8259F188); }
PPC_FUNC_IMPL(__imp__sub_8259F2F0) { velra::game::unbuilt_routine(ctx, base, 0x8259F2F0); }
PPC_FUNC_IMPL(__imp__sub_8259FEF0) { velra::game::unbuilt_routine(ctx, base, 0x8259FEF0); }
PPC_FUNC_IMPL(__imp__sub_825993E8) { velra::game::unbuilt_routine(ctx, base, 0x825993E8); }
PPC_FUNC_IMPL(__imp__sub_82599EC8) { velra::game::unbuilt_routine(ctx, base, 0x82599EC8); }
PPC_FUNC_IMPL(__imp__sub_8259EBD0) { velra::game::unbuilt_routine(ctx, base, 0x8259EBD0); }
PPC_FUNC_IMPL(__imp__sub_825A2A40) { velra::game::unbuilt_routine(ctx, base, 0x825A2A40); }
PPC_FUNC_IMPL(__imp__sub_825992E0) { velra::game::unbuilt_routine(ctx, base, 0x825992E0); }
PPC_FUNC_IMPL(__imp__sub_82599D38) { velra::game::unbuilt_routine(ctx, base, 0x82599D38); }
PPC_FUNC_IMPL(__imp__sub_825979B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825979B0, 0);
}
PPC_FUNC_IMPL(__imp__sub_825A3A80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A3A80, 0);
}
PPC_FUNC_IMPL(__imp__sub_825A0860) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A0860, 0);
}
PPC_FUNC_IMPL(__imp__sub_82597C18) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82597C18, 0);
}
