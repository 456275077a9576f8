// A scope guard for a guest critical section (its 28-byte guest record; the
// address is the handle): entered on construction, left on scope exit. Each
// entry and exit passes the section in r3, as guest code does, so r3 holds
// the section's address after either; a routine that leaves a result in r3
// writes it after the guard's scope has closed.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel_exports.h"
#include "ppc/ppc_context.h"

namespace guest {

class SectionLock {
 public:
  SectionLock(PPCContext& ctx, uint8_t* base, uint32_t lock) : ctx_(ctx), base_(base), lock_(lock) {
    ctx.r3 = lock;
    RtlEnterCriticalSection(ctx, base);
  }
  ~SectionLock() {
    ctx_.r3 = lock_;
    RtlLeaveCriticalSection(ctx_, base_);
  }
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t lock_;
};

}  // namespace guest
