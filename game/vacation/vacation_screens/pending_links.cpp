// Text channel 0 helpers that the scene screens call and that are not in
// this tree yet: each reports its call; the test answers that the channel is
// idle.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826EDDA0) { velra::game::unbuilt_routine(ctx, base, 0x826EDDA0); }
PPC_FUNC_IMPL(__imp__sub_826EDE10) { velra::game::unbuilt_routine(ctx, base, 0x826EDE10); }
PPC_FUNC_IMPL(__imp__sub_826EDE80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826EDE80, 0);
}
