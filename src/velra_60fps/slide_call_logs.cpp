// The slide's transform-call and sound-call logs, and the hooks of its two
// transform routines.
#include "slide_call_logs.h"

#include <atomic>
#include <bit>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "slide_smoothing.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint64_t kXformMessages = 400;
constexpr uint32_t kSoundMessages = 6000;

// Calls are counted per pair of return addresses, the routine's own and its caller's, so one call
// site reached from two places makes two paths. The mutex guards all three counts.
struct XformState {
  orun::HostMutex mutex;
  std::map<std::pair<uint32_t, uint32_t>, uint64_t> paths;
  uint64_t total = 0;
  uint64_t messages = 0;
};
XformState& xform() {
  static XformState s;
  return s;
}
std::atomic<uint32_t> g_sound_messages{0};

void reset_state() {
  XformState& s = xform();
  std::lock_guard lock(s.mutex);
  s.paths.clear();
  s.total = 0;
  s.messages = 0;
  g_sound_messages.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// Both logs pass through this test, so calls made outside a slide run neither count towards a path
// nor use up the message limits.
bool active() { return VELRA_FLAG(velra_native60_counter_scan) && SlideRunInProgress(); }

}  // namespace

// Must be called before the routine's body: lr and r1 then still hold the caller's return address
// and stack pointer, and the word at r1 links to the frame above.
void Native60SlideXformLog(const char* name, PPCContext& ctx, uint8_t* base) {
  if (!active()) return;
  const auto lr = static_cast<uint32_t>(ctx.lr);
  // The return address saved one frame further up the guest stack.
  const uint32_t chain = guest::load_u32(base, static_cast<uint32_t>(ctx.r1));
  // A link below 0x40000000 is not followed; the path is then recorded with 0 as its second
  // address.
  const uint32_t lr2 = chain >= 0x40000000 ? guest::load_u32(base, chain - 8) : 0;
  XformState& s = xform();
  std::lock_guard lock(s.mutex);
  const uint64_t n = ++s.paths[{lr, lr2}];
  ++s.total;
  // Logs a path's first three calls and then only counts that are powers of two: 1, 2, 3, 4, 8, 16
  // and so on. A busy path thus stays visible without flooding the log.
  if (n > 3 && !std::has_single_bit(n)) return;
  // Tested after the filter above, so skipped calls do not use up the 400 lines shared by all
  // paths. Counting goes on once the limit is reached.
  if (s.messages++ >= kXformMessages) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 slide xform {}: frame={} sim={} lr={:08X} lr2={:08X} n={} "
                "total={} f1={:.4g} r3={:X} r4={:X}",
                name, EngineFrame(), SlideSimNow(), lr, lr2, n, s.total, ctx.f1,
                static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

void Native60SlideSoundLog(const char* name, PPCContext& ctx) {
  if (!active()) return;
  // The atomic increment gives each call its own number, so the limit holds across threads without
  // a lock.
  if (g_sound_messages.fetch_add(1) >= kSoundMessages) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 slide sound {}: frame={} sim={} r3={:X} r4={:X} r5={:X} r6={:X} "
                "r7={:X} r8={:X} f1={:.4g} f2={:.4g} lr={:08X}",
                name, EngineFrame(), SlideSimNow(), static_cast<uint32_t>(ctx.r3),
                static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7),
                static_cast<uint32_t>(ctx.r8), ctx.f1, ctx.f2, static_cast<uint32_t>(ctx.lr));
}

// The name is formatted only while logging is active, sparing other calls that work. The log comes
// first because the body may overwrite the argument registers; the body runs in either case.
void slide_sound_call(PPCContext& ctx, uint8_t* base, const SlideSoundRow& row, PPCFunc* body) {
  if (active()) {
    const std::string name = fmt::format("sub_{:08X}", row.routine);
    Native60SlideSoundLog(name.c_str(), ctx);
  }
  body(ctx, base);
}

}  // namespace velra::native60

using namespace velra::native60;

// Slide transform routines: their call paths are logged, the bodies run as
// they are.
PPC_FUNC(sub_826A3440) {
  Native60SlideXformLog("826A3440", ctx, base);
  __imp__sub_826A3440(ctx, base);
}

PPC_FUNC(sub_826A34C8) {
  Native60SlideXformLog("826A34C8", ctx, base);
  __imp__sub_826A34C8(ctx, base);
}
