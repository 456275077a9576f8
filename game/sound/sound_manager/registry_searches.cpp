// The sound manager's searches of its two registries by key.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82661A78) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82661A78, 0);
}
PPC_FUNC_IMPL(__imp__sub_82661C60) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82661C60, 0);
}

// Empties the listener registry.
PPC_FUNC_IMPL(__imp__sub_82661E90) { velra::game::unbuilt_routine(ctx, base, 0x82661E90); }
