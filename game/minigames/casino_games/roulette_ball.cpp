// The roulette ball: its launch, its frame step and the pocket it rests in.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Launches the ball (record 0x82E226A8); no arguments.
PPC_FUNC_IMPL(__imp__sub_82451E28) { velra::game::unbuilt_routine(ctx, base, 0x82451E28); }
// Per-frame ball step.
PPC_FUNC_IMPL(__imp__sub_82451F08) { velra::game::unbuilt_routine(ctx, base, 0x82451F08); }
// Pocket of the resting ball (0..37), 38 while it is not yet settled.
PPC_FUNC_IMPL(__imp__sub_82452048) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82452048, 38);
}
// r3 = address of an f32 angle; wraps it into one turn.
PPC_FUNC_IMPL(__imp__sub_824502F8) { velra::game::unbuilt_routine(ctx, base, 0x824502F8); }
