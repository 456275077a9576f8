// The audio worker thread. It keeps a copy of its 8-word start block {event
// to wait on, event to signal, number of further handles, the handles} in
// its own frame; each time its owner releases it, it reports the previous
// pass done, waits for the release and the further handles, and runs one
// processing pass of the audio system (slot 3 of its class table).
#include "core/main_loop/main_loop.h"
#include "sound/sound_manager/sound_records.h"

namespace sm = velra::game::sound_manager;

// r3 = the start block. Runs for the whole game; it returns only when its
// turn can no longer be waited for (its events are gone).
PPC_FUNC_IMPL(__imp__sub_8265E8F8) {
  const auto block = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, block, sizeof(velra::game::WorkerParams));
  while (velra::game::worker_wait_for_frame(ctx, base, copy)) {
    guest::call_virtual(ctx, base, guest::load_u32(base, sm::kAudioSystemWord), 3);
  }
}
