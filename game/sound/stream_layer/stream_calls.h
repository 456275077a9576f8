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

// Holds the library's global lock (recursive) for a scope. The result the
// routine left in r3 survives the release.
class LibraryLock {
 public:
  LibraryLock(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) {
    sub_829B0518(ctx_, base_);
  }
  ~LibraryLock() {
    const uint64_t result = ctx_.r3;
    sub_829B0558(ctx_, base_);
    ctx_.r3 = result;
  }
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
};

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
  const uint32_t free_space = buffer_call(ctx, base, object, buffer_slot::kSizeOfKind, kFreeSpace);
  return free_space + buffer_call(ctx, base, object, buffer_slot::kSizeOfKind, kData);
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
