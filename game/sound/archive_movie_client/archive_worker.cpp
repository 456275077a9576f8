// The worker of the options and music service's archive block (0x83CAF880).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// State of the block's worker: r3 = the block. -1 without a worker, 1 while it
// runs, 0 or 2 once it has ended. Not built yet: answers -1, no worker.
PPC_FUNC_IMPL(__imp__sub_826B0488) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826B0488, 0xFFFFFFFFFFFFFFFFull);
}
