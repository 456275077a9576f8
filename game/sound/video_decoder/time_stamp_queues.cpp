// The stream time-stamp queues as the player reset reaches them. Not built
// yet: it reports its call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Queue memory of the player r3: the area r4 of r5 bytes.
PPC_FUNC_IMPL(__imp__sub_829D4210) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D4210, 0);
}
