// Text channel 0's caption helpers, reached before their own file is here.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts text channel 0's display item with style 17.
PPC_FUNC_IMPL(__imp__sub_826EDDA0) { velra::game::unbuilt_routine(ctx, base, 0x826EDDA0); }
// Starts text channel 0's display item with style 18.
PPC_FUNC_IMPL(__imp__sub_826EDE10) { velra::game::unbuilt_routine(ctx, base, 0x826EDE10); }
// r3 = 1 while text channel 0 is active.
PPC_FUNC_IMPL(__imp__sub_826EDE80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826EDE80, 0);
}
