// 2D drawing layer: virtual screen and resource slots.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824DC040) { velra::game::unbuilt_routine(ctx, base, 0x824DC040); }
PPC_FUNC_IMPL(__imp__sub_824DE6F8) { velra::game::unbuilt_routine(ctx, base, 0x824DE6F8); }
PPC_FUNC_IMPL(__imp__sub_824E3FC8) { velra::game::unbuilt_routine(ctx, base, 0x824E3FC8); }
// Evicts the 2D resources overlapping the range slot r4 takes at r3.
PPC_FUNC_IMPL(__imp__sub_824DC0C0) { velra::game::unbuilt_routine(ctx, base, 0x824DC0C0); }
// Registers the loaded content of 2D resource slot r3; r3 = 1 on success.
PPC_FUNC_IMPL(__imp__sub_824DC1C8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824DC1C8, 0);
}
