// Calls the stream layer's readers and decoders make on their neighbours: the
// library's global lock held for a scope, the buffer object's interface slots
// and the waits that drive the library's passes on the calling thread.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

// Holds a lock for a scope: Take on entry, Release on exit. The result the
// routine left in r3 survives the release.
template <PPCFunc* Take, PPCFunc* Release>
class ScopedLock {
 public:
  ScopedLock(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) { Take(ctx_, base_); }
  ~ScopedLock() {
    const uint64_t result = ctx_.r3;
    Release(ctx_, base_);
    ctx_.r3 = result;
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
};

// The library's global lock (recursive), as the readers take it.
using LibraryLock = ScopedLock<sub_829B0518, sub_829B0558>;
// The same lock through the stream layer's lock entries, as the decoders
// take it.
using DecoderLock = ScopedLock<sub_82A062E0, sub_82A062E8>;

// Calls interface slot `slot` of buffer object `object` with r3 = the object
// and r4 to r6 as given; answers r3.
inline uint32_t buffer_call(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot,
                            uint32_t r4, uint32_t r5 = 0, uint32_t r6 = 0) {
  const uint32_t table = guest::load_u32(base, object);
  ctx.r3 = object;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  guest::call_indirect(ctx, base, guest::load_u32(base, table + slot));
  return guest::r32(ctx.r3);
}

// The buffer object's kind-0 plus kind-1 size.
inline uint32_t buffer_capacity(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const uint32_t free_space =
      buffer_call(ctx, base, object, DataBufferInterface::kSizeOfKind, kFreeSpace);
  return free_space + buffer_call(ctx, base, object, DataBufferInterface::kSizeOfKind, kData);
}

// The waits run the library's server pass and the stream-handle pass on the
// calling thread until done() holds, at most kWaitPassLimit rounds.
template <typename Done>
inline void drive_passes_until(PPCContext& ctx, uint8_t* base, Done done) {
  for (uint32_t pass = 0; pass < kWaitPassLimit && !done(); ++pass) {
    sub_829B0900(ctx, base);
    sub_829AF168(ctx, base);
  }
}

}  // namespace velra::game::stream_layer
