// The decoder module lock held for a scope, as the clock, pacing and picture
// routines take it around their shared words.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"
#include "velra_pch.h"

namespace velra::game::movie_player {

// The decoder module lock, held for the scope; the lock routines keep r3 of
// neither side, so the caller's registers are set after the lock is taken.
class DecoderLock {
 public:
  DecoderLock(PPCContext& ctx, uint8_t* base, uint32_t instance)
      : ctx_(ctx), base_(base), instance_(instance) {
    ctx.r3 = instance;
    sub_829D0AE8(ctx, base);
  }
  ~DecoderLock() {
    ctx_.r3 = instance_;
    sub_829D0AF8(ctx_, base_);
  }
  DecoderLock(const DecoderLock&) = delete;
  DecoderLock& operator=(const DecoderLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t instance_;
};

}  // namespace velra::game::movie_player
