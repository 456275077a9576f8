// The library's two tick routines, which its group 2 and group 4 callbacks
// run: the stream-output tick (the decoder pass) and the I/O tick (file
// devices, stream readers and file handles in a fixed order). Both run whole
// inside the global lock, so they never overlap each other or a game call
// into the library. Each is framed by a pair of optional hooks (guest words
// nothing in the library writes; a routine word of 0 is skipped).
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/server_threads.h"

namespace {

using namespace velra::game::streaming;
using velra::game::stream_layer::LibraryLock;

// Calls the hook {routine, user word} at address when its routine is set.
void call_hook(PPCContext& ctx, uint8_t* base, uint32_t address) {
  const uint32_t routine = guest::load_u32(base, address);
  if (routine == 0) return;
  ctx.r3 = guest::load_u32(base, address + 4);
  guest::call_indirect(ctx, base, routine);
}

// The I/O tick's phases, in the order they run; the busy word holds the
// number of the one running.
struct IoPhase {
  uint32_t number;
  PPCFunc* pass;
};
const IoPhase kIoPhases[] = {
    {3, sub_829B3278},  // file devices
    {4, sub_829B3610},  // stream readers
    {5, sub_829A6B90},  // file handles
    {6, sub_829B3610},  // stream readers again
    {7, sub_829B3278},  // file devices again
    {9, sub_829B2888},  // the device list, then control 500 to every device
};

}  // namespace

// Stream-output tick: the pass over the stream decoders between the before
// and after hooks (0x82E7D1EC, 0x82E7D1F4).
PPC_FUNC_IMPL(__imp__sub_829B0888) {
  LibraryLock lock(ctx, base);
  call_hook(ctx, base, kOutputTickBefore);
  sub_829B6FA8(ctx, base);
  call_hook(ctx, base, kOutputTickAfter);
}

// I/O tick, also run by the library's wait loops: the start hook, then the
// file-device, reader, file-handle, reader, file-device and device-list
// passes, then the busy word back to 0 and the end hook. A tick entered again
// on this thread from inside one of its passes (the lock is re-entrant)
// returns at once and leaves the busy word to the outer run.
PPC_FUNC_IMPL(__imp__sub_829B0900) {
  LibraryLock lock(ctx, base);
  if (guest::load_u32(base, kIoTickBusy) != 0) return;
  guest::store_u32(base, kIoTickBusy, 1);
  call_hook(ctx, base, kIoTickStart);
  for (const IoPhase& phase : kIoPhases) {
    guest::store_u32(base, kIoTickBusy, phase.number);
    phase.pass(ctx, base);
  }
  guest::store_u32(base, kIoTickBusy, 0);
  call_hook(ctx, base, kIoTickEnd);
}
