// What the hooks over guest routines see of their callers: the link register
// of the calls a routine makes, and the mark of a routine whose host form
// host loops call in its place.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

// Marks a routine whose body wraps a host form that host loops call in its
// place, where a guest call per use would cost more than the work: written
// beside the body, `VELRA_HOST_FORM(sub_X);`. Those calls never reach the
// routine's table entry, so the build refuses the mark for a routine that a
// hook or a hook row claims; its callers then call sub_X.
#define VELRA_HOST_FORM(routine) \
  static_assert(sizeof(&routine) != 0, #routine " has a host form that host loops call")

namespace guest {

// The link register of the calls a routine makes: while a CallsFrom lives,
// the link register points into the routine at `routine`, as it does in the
// guest after each of its calls, so that a hook which reads the link
// register as its caller's return address names this routine. The
// translation keeps no call-site addresses: the routine's entry address
// stands for every return address inside it. Closing puts back the link
// register the routine was entered with, as the guest's epilogue reloads it,
// so the caller's later calls see the caller again. A routine that calls a
// routine whose hook reads the link register (directly or through a helper)
// opens one first thing, after its own Frame.
class CallsFrom {
 public:
  CallsFrom(PPCContext& ctx, uint32_t routine) : ctx_(ctx), entry_lr_(ctx.lr) { ctx.lr = routine; }
  ~CallsFrom() { ctx_.lr = entry_lr_; }
  CallsFrom(const CallsFrom&) = delete;
  CallsFrom& operator=(const CallsFrom&) = delete;

 private:
  PPCContext& ctx_;
  uint64_t entry_lr_;
};

}  // namespace guest
