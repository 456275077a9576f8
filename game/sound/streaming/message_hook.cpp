// The streaming library's message hook: every diagnostic text of the library
// leaves through one replaceable routine, which whoever sets the library up
// installs. The library never prints or keeps these texts itself.
#include "sound/streaming/library_records.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

// Set while this thread hands a text to the hook.
thread_local bool t_delivering = false;

}  // namespace

// Report a text: r3 = its guest address. Dropped when the suppression word
// 0x82E7395C holds -1; otherwise the hook (0x82AA2A34) runs with r3 = its user
// word (0x82E73958) and r4 = the text, and r3 is what it leaves. A text
// reported while the hook of this thread is still running (a hook that leads
// back here, as the device registry's error callback does) is dropped too, so
// the two never call each other without end. A hook word of 0 (an image whose
// data never installed one) is the empty routine, as installing 0 makes it.
PPC_FUNC_IMPL(__imp__sub_829A8918) {
  if (static_cast<int32_t>(guest::load_u32(base, kHookSuppress)) == -1) return;
  DeliveryGuard guard(t_delivering);
  if (!guard.entered()) return;
  ctx.r4 = r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, kHookUser);
  const uint32_t routine = guest::load_u32(base, kHookRoutine);
  guest::call_indirect(ctx, base, routine != 0 ? routine : kEmptyRoutine);
}

// Install the hook: r3 = routine (0 = none), r4 = its user word. The user word
// is stored first and always; for 0 the empty routine is installed, so a
// report is then a call that does nothing. r3 is left as passed.
PPC_FUNC_IMPL(__imp__sub_829A8950) {
  guest::store_u32(base, kHookUser, r32(ctx.r4));
  const uint32_t routine = r32(ctx.r3);
  guest::store_u32(base, kHookRoutine, routine != 0 ? routine : kEmptyRoutine);
}
