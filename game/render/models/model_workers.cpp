// Worker threads of the model layer: the five geometry workers and the five
// instance workers, one per hardware thread, on gate 0. A geometry worker runs
// one drain pass of the geometry job queue each frame, once its turn in its
// hardware thread's chain has come and gate 0 is open; an instance worker
// drains the deformation job queue the same way.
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

// Geometry worker: r3 = its start record. Each frame it signals its own turn
// event, waits for the previous turn and its gates, and drains the queue.
// It ends only when its turn can no longer be waited for (its events gone).
PPC_FUNC_IMPL(__imp__sub_824897F0) {
  const uint32_t record = r32(ctx.r3);
  while (worker_wait_for_frame(ctx, base, record)) sub_82489700(ctx, base);
}

// Deformation worker: r3 = its worker block. Each frame, once its turn and
// its gates have come, it takes and runs deformation jobs until the queue
// gives none. It ends only when its turn can no longer be waited for.
PPC_FUNC_IMPL(__imp__sub_824AFB18) {
  const uint32_t block = r32(ctx.r3);
  while (worker_wait_for_frame(ctx, base, block)) {
    ctx.r3 = block;
    sub_824AF970(ctx, base);
  }
}
