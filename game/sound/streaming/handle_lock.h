// The global lock held for the body of a stream-handle operation: taken with
// the caller's argument registers kept, released on scope exit with the
// operation's result kept.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "sound/stream_layer/stream_calls.h"

namespace velra::game::streaming {

class HandleLock {
 public:
  HandleLock(PPCContext& ctx, uint8_t* base)
      : ctx_(ctx), r3_(ctx.r3), r4_(ctx.r4), r5_(ctx.r5), lock_(ctx, base) {
    ctx_.r3 = r3_;
    ctx_.r4 = r4_;
    ctx_.r5 = r5_;
  }

 private:
  PPCContext& ctx_;
  uint64_t r3_, r4_, r5_;
  stream_layer::LibraryLock lock_;
};

}  // namespace velra::game::streaming
