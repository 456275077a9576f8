// The library's global lock: one recursive section that serialises every
// public operation of the library. It is made and removed by the counted
// lock module (library_modules.csv); while it is down every take and release
// is reported and the caller goes on without mutual exclusion.
#include "sound/streaming/library_records.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

}  // namespace

// Take the global lock (the section whose address is in 0x82E7D1B4).
PPC_FUNC_IMPL(__imp__sub_829B0518) {
  ctx.r3 = guest::load_u32(base, kGlobalLock);
  sub_829B6048(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) report_text(ctx, base, kTextLockFailed);
}

// Release the global lock.
PPC_FUNC_IMPL(__imp__sub_829B0558) {
  ctx.r3 = guest::load_u32(base, kGlobalLock);
  sub_829B60E0(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) report_text(ctx, base, kTextUnlockFailed);
}
