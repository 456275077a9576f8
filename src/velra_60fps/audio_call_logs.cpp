// The rare-audio line, the slide audio parameter lines and the hooks of the
// two parameter-passing voice-library calls and of the engine's audio work.
#include "audio_call_logs.h"

#include <atomic>
#include <bit>
#include <string>

#include "capture_stores.h"
#include "seam.h"
#include "slide_smoothing.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kRareAudioTickets = 30'000;
constexpr uint32_t kParamLines = 20'000;
constexpr uint32_t kFirstPointer = 0x40000000;

// Tickets of the rare-audio line: taken by every call that qualifies, whether
// or not the logger writes it.
std::atomic<uint32_t> g_rare_tickets{0};
std::atomic<uint32_t> g_param_lines{0};
// The engine frame at which the current run of parameter bursts began.
std::atomic<uint64_t> g_param_window{0};
std::atomic<uint64_t> g_audio_work_calls{0};

void reset_state() {
  g_rare_tickets.store(0);
  g_param_lines.store(0);
  g_param_window.store(0);
  g_audio_work_calls.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

uint32_t low32(uint64_t value) { return static_cast<uint32_t>(value); }

}  // namespace

void detail::RareAudioLogLine(const char* name, const PPCContext& ctx, const uint8_t* base) {
  if (!SlideRunInProgress()) return;
  if (g_rare_tickets.fetch_add(1) >= kRareAudioTickets) return;
  // The return addresses of the next two guest frames: each is the word 8
  // bytes below the back chain that leads to it; a chain below the first
  // valid pointer ends the walk.
  uint32_t lr2 = 0, lr3 = 0;
  const uint32_t chain1 = guest::load_u32(base, low32(ctx.r1));
  if (chain1 >= kFirstPointer) {
    lr2 = guest::load_u32(base, chain1 - 8);
    const uint32_t chain2 = guest::load_u32(base, chain1);
    if (chain2 >= kFirstPointer) lr3 = guest::load_u32(base, chain2 - 8);
  }
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 rare audio {}: frame={} sim={} tid={} lr={:08X} lr2={:08X} "
                "lr3={:08X} r3={:08X} r4={:08X} r5={:08X} r6={:08X} f1={:.4g}",
                name, EngineFrame(), SlideSimNow(), HostThreadId(), low32(ctx.lr), lr2, lr3,
                low32(ctx.r3), low32(ctx.r4), low32(ctx.r5), low32(ctx.r6), ctx.f1);
}

void Native60SlideAudioParamLog(const char* name, const PPCContext& ctx, const uint8_t* base,
                                bool values_are_floats) {
  if (!VELRA_FLAG(velra_native60_counter_scan) || !SlideRunInProgress()) return;
  const uint64_t frame = EngineFrame();
  const uint64_t window = g_param_window.load(std::memory_order_relaxed);
  if (window == 0 || frame - window > 100'000) {
    g_param_window.store(frame, std::memory_order_relaxed);
  } else if ((frame - window) % 600 >= 90) {
    return;
  }
  if (g_param_lines.fetch_add(1) >= kParamLines) return;

  const uint32_t params = low32(ctx.r4);
  uint32_t count = 0, list = 0;
  if (params >= kFirstPointer) {
    count = guest::load_u8(base, params);
    if (count != 0) list = guest::load_u32(base, params + 4);
  }
  std::string entries;
  for (uint32_t i = 0; i < count && i < 8 && list >= kFirstPointer; ++i) {
    const uint32_t entry = list + 8 * i;
    const uint32_t id = guest::load_u8(base, entry);
    const uint32_t value = guest::load_u32(base, entry + 4);
    if (values_are_floats) {
      entries += fmt::format(" {}={:.5g}", id, std::bit_cast<float>(value));
    } else {
      entries += fmt::format(" {}={:08X}", id, value);
    }
  }
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 slide audio {}: frame={} sim={} lr={:08X} obj={:08X} imm={} "
                "n={}{}",
                name, frame, SlideSimNow(), low32(ctx.lr), low32(ctx.r3),
                values_are_floats ? (ctx.r5 & 0xFF) : 0, count, entries);
}

}  // namespace velra::native60

using namespace velra::native60;

// Voice-library call with a list of float parameters: logged near a slide
// update, then run unchanged.
PPC_FUNC(sub_82715158) {
  Native60SlideAudioParamLog("vars", ctx, base, true);
  __imp__sub_82715158(ctx, base);
}

// Voice-library call that forwards a list of parameter words: logged near a
// slide update, then run unchanged.
PPC_FUNC(sub_82724E68) {
  Native60SlideAudioParamLog("fwd", ctx, base, false);
  __imp__sub_82724E68(ctx, base);
}

// The engine's per-frame audio work: counted on every call; with the counter
// scan on, its first two calls and every 3,600th are logged. Runs unchanged.
PPC_FUNC(sub_8273ACC0) {
  const uint64_t calls = g_audio_work_calls.fetch_add(1) + 1;
  if (VELRA_FLAG(velra_native60_counter_scan) && (calls < 3 || calls % 3600 == 0)) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 audio work: calls={} frame={} pacing={}", calls,
                  EngineFrame(), 0);
  }
  __imp__sub_8273ACC0(ctx, base);
}
