// Raising a failure object of the guest runtime (a container's out-of-range
// or length error, a failed update step): the program's raise hook is told
// first, the object then gets its own raise step, and the runtime's failure
// dispatch reports the object's message.
#include "velra_pch.h"

namespace {

// The hook the program may install to see every failure before it is raised
// (0 for none).
constexpr guest::Global<guest::be<uint32_t>> kRaiseHook{0x82E73844};

}  // namespace

// Raise: r3 = failure object (word +0 its class table). Calls the raise hook
// when one is installed, then the object's class-table slot 2, then the
// runtime's failure dispatch sub_829A51D0 with the object; returns when that
// returns. Each step gets the object in r3.
PPC_FUNC_IMPL(__imp__sub_825254E8) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  if (const uint32_t hook = kRaiseHook(base)) {
    ctx.r3 = object;
    guest::call_indirect(ctx, base, hook);
  }
  const uint32_t table = guest::load_u32(base, object);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, guest::load_u32(base, table + 8));
  ctx.r3 = object;
  sub_829A51D0(ctx, base);
}
