#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8259CD50) { velra::game::unbuilt_routine(ctx, base, 0x8259CD50); }
PPC_FUNC_IMPL(__imp__sub_8259CF40) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8259CF40, 0);
}
PPC_FUNC_IMPL(__imp__sub_8259BE58) { velra::game::unbuilt_routine(ctx, base, 0x8259BE58); }
