// The sound worker thread (gate 0). It keeps a copy of its `WorkerParams` head
// on its own stack and loops on it; its frame work is not translated yet.
#include "core/main_loop/main_loop.h"

PPC_FUNC_IMPL(__imp__sub_8265E8F8) {
  const auto block = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t head = frame.local(0x50);
  uint8_t copy[sizeof(velra::game::WorkerParams)];
  guest::copy_from_guest(base, block, copy, sizeof(copy));
  guest::copy_to_guest(base, head, copy, sizeof(copy));
  velra::game::unbuilt_worker_loop(ctx, base, head, 0x8265E8F8);
}
