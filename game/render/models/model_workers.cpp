// Worker threads of the model layer: the five geometry workers and the five
// instance workers, one per hardware thread, on gate 0. Their frame work is
// not translated yet; each keeps its place in its chain.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

PPC_FUNC_IMPL(__imp__sub_82489848) {
  for (uint32_t i = 0; i < 5; ++i)
    start_worker_thread(ctx, base, 0x824897F0, 0x82E22750 + 64 * i, 1, i);
}

PPC_FUNC_IMPL(__imp__sub_824AFB70) {
  for (uint32_t i = 0; i < 5; ++i)
    start_worker_thread(ctx, base, 0x824AFB18, 0x82E22890 + 72 * i, 1, i);
}

PPC_FUNC_IMPL(__imp__sub_824897F0) { unbuilt_worker_loop(ctx, base, r32(ctx.r3), 0x824897F0); }
PPC_FUNC_IMPL(__imp__sub_824AFB18) { unbuilt_worker_loop(ctx, base, r32(ctx.r3), 0x824AFB18); }
