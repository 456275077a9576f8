// The game's worker threads: the start routine that pins each worker to a
// hardware thread, chains it behind the workers already there and attaches it
// to its frame gates, and the wait at the top of every worker's loop.
//
// `WorkerSync` at 0x83C43A48 is written only by the main thread (here, in the
// game initialisation and in the frame function); a worker reads only its own
// `WorkerParams`.
#include "core/main_loop/main_loop.h"
#include "platform/kernel/kernel.h"
#include "ppc/unbuilt_routine.h"

namespace velra::game {

bool worker_wait_for_frame(PPCContext& ctx, uint8_t* base, uint32_t params) {
  auto& p = guest::at<WorkerParams>(base, params);
  ctx.r3 = p.done_event;
  ctx.r4 = p.start_event;
  ctx.r5 = 0xFFFFFFFFu;
  ctx.r6 = 0;
  sub_82782DB0(ctx, base);
  if (static_cast<uint32_t>(ctx.r3) == velra::platform::kernel::kWaitFailed) return false;
  const uint32_t gates = p.gate_count;
  if (gates != 0) {
    ctx.r3 = gates;
    ctx.r4 = params + 12;
    ctx.r5 = 1;
    ctx.r6 = 0xFFFFFFFFu;
    sub_82782ED0(ctx, base);
  }
  return true;
}

void unbuilt_worker_loop(PPCContext& ctx, uint8_t* base, uint32_t params, uint32_t entry) {
  for (;;) {
    worker_wait_for_frame(ctx, base, params);
    ctx.r3 = params;
    unbuilt_routine(ctx, base, entry);
  }
}

void start_worker_thread(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t params,
                         uint32_t gate_mask, uint32_t index) {
  ctx.r3 = kWorkerSync;
  ctx.r4 = entry;
  ctx.r5 = params;
  ctx.r6 = gate_mask;
  ctx.r7 = index;
  sub_8258C9E0(ctx, base);
}

}  // namespace velra::game

using namespace velra::game;

// Thread start: r3 = `WorkerSync`, r4 = entry, r5 = parameter block, r6 = gate
// mask (bit g: gate g), r7 = hardware-thread index 0..4, or -1 for the index
// with the fewest workers. r3 = 1 when the worker was started and sits in its
// loop, 0 when the index is out of range or full or no thread could be made.
PPC_FUNC_IMPL(__imp__sub_8258C9E0) {
  const uint32_t sync = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const uint32_t params = r32(ctx.r5);
  const uint32_t mask = r32(ctx.r6);
  uint32_t index = r32(ctx.r7);
  auto& w = guest::at<WorkerSync>(base, sync);
  auto& p = guest::at<WorkerParams>(base, params);

  if (index == 0xFFFFFFFFu) {
    index = 0;
    for (uint32_t h = 1; h < 5; ++h) {
      if (w.count[h].get() < w.count[index].get()) index = h;
    }
  } else if (index > 4) {
    ctx.r3 = 0;
    return;
  }
  if (w.count[index].get() >= 32) {
    ctx.r3 = 0;
    return;
  }

  ctx.r3 = 0;
  ctx.r4 = 0xC000;
  ctx.r5 = entry;
  ctx.r6 = params;
  ctx.r7 = 4;
  ctx.r8 = 0;
  sub_82782608(ctx, base);
  const uint32_t thread = r32(ctx.r3);
  if (thread == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = thread;
  ctx.r4 = index + 1;
  sub_82782AA8(ctx, base);
  w.count[index] = w.count[index].get() + 1;

  p.gate_count = 0;
  for (uint32_t g = 0; g < 5; ++g) {
    if (mask & (1u << g)) {
      const uint32_t n = p.gate_count;
      guest::store_u32(base, params + 12 + 4 * n, w.gate[g]);
      p.gate_count = n + 1;
    }
  }
  p.start_event = w.chain_end[index];

  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_82782ED8(ctx, base);
  const uint32_t done = r32(ctx.r3);
  w.chain_end[index] = done;
  p.done_event = done;

  ctx.r3 = thread;
  sub_82782FB0(ctx, base);
  ctx.r3 = done;
  ctx.r4 = 0xFFFFFFFFu;
  sub_82782C58(ctx, base);
  ctx.r3 = 1;
}
