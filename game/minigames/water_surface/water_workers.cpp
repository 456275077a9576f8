// The four water-surface workers of the watercraft race, on hardware threads
// 2 to 5 (gate 2). r3 = the worker's parameter block. Not translated yet: the
// worker only waits for its turns.
#include "core/main_loop/main_loop.h"

PPC_FUNC_IMPL(__imp__sub_826596A8) {
  velra::game::unbuilt_worker_loop(ctx, base, guest::r32(ctx.r3), 0x826596A8);
}
