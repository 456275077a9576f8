// Script-fiber pacing. The game's scripts run as fibers of the 24-slot task
// table, resumed by the scheduler once per frame; at 60 updates a second they
// would run twice as fast as written. In 60 Hz mode (tick scale 0.5) the
// scheduler hook lets every multi-frame wait count down only on every other
// pass and, inside a running minigame with velra_native60_script_fibers_30hz
// on, resumes the script slots (not the system slots 0, 10, 14 and 15) only
// every other pass. The fiber switch hook counts the sites scripts yield from;
// the event hooks attribute writes. All of them run the game's own routine
// once, with the context unchanged.
#include <array>
#include <bit>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game_step.h"
#include "orun/host_sync.h"
#include "script_fibers.h"
#include "held_counters.h"
#include "native60_common.h"
#include "scene_reports.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {
namespace {

constexpr uint32_t kTaskTable = 0x834A3258;
constexpr uint32_t kTaskSize = 28;
constexpr uint32_t kSlots = 24;
constexpr uint32_t kSchedulerFiber = 0x834A3254;
constexpr uint32_t kCurrentSlot = 0x834A34F8;
constexpr uint32_t kCameraIndex = 0x839BC4B8;
constexpr uint32_t kIntroBisectGate = 0x834D8CB0;
// Slots 0, 10, 14 and 15 carry the system fibers, resumed every pass.
constexpr uint32_t kSystemSlots = 0xC401;

uint32_t slot_flags(const uint8_t* base, uint32_t i) {
  return guest::load_u32(base, kTaskTable + kTaskSize * i);
}
int32_t slot_wait(const uint8_t* base, uint32_t i) {
  return static_cast<int32_t>(guest::load_u32(base, kTaskTable + kTaskSize * i + 4));
}
void set_slot_wait(uint8_t* base, uint32_t i, int32_t wait) {
  guest::store_u32(base, kTaskTable + kTaskSize * i + 4, static_cast<uint32_t>(wait));
}
uint32_t slot_fiber(const uint8_t* base, uint32_t i) {
  return guest::load_u32(base, kTaskTable + kTaskSize * i + 8);
}
bool runnable(const uint8_t* base, uint32_t i) { return (slot_flags(base, i) & 3) == 1; }

// Sets a runnable slot that would run in this pass (wait at most 1) to 2, so
// it counts down to 1 now and runs in the next pass.
bool delay_slot(uint8_t* base, uint32_t i) {
  if (!runnable(base, i) || slot_wait(base, i) > 1) return false;
  set_slot_wait(base, i, 2);
  return true;
}

struct WaitsSnapshot {
  bool active = false;
  std::array<int32_t, kSlots> wait{};
};
// Slots that the pacing or the intro group delayed in this pass (bit i: slot i).
using DelayedSlots = uint32_t;

struct SlotReport {
  std::array<uint32_t, kSlots> fiber{};
  std::array<uint32_t, kSlots> runs{};
  std::array<uint32_t, kSlots> wait{};
  uint32_t calls = 0;
};

struct SchedulerState {
  uint8_t waits_parity = 0;
  uint8_t pacing_parity = 0;
  uint8_t bisect_parity = 0;
  uint64_t held_total = 0;
  uint64_t held_calls = 0;
  uint64_t paced_calls = 0;
  SlotReport slots;
};
SchedulerState g_state;

struct YieldCensus {
  orun::HostMutex mutex;
  std::map<std::pair<int32_t, uint32_t>, uint64_t> counts;
  std::set<std::pair<int32_t, uint32_t>> seen;
  uint64_t last_report = 0;
};
YieldCensus& census() {
  static YieldCensus* const c = new YieldCensus;
  return *c;
}

void reset_state() {
  g_state = SchedulerState{};
  YieldCensus& c = census();
  std::lock_guard lock(c.mutex);
  c.counts.clear();
  c.seen.clear();
  c.last_report = 0;
}
const seam::ResetRegistration g_reset{&reset_state};

bool sixty_hz() { return TickScaleIsHalf(); }

// The watercraft intro's group 7: slots 1, 9 and 12 run every other pass while
// the race runs and its gate word is 0.
DelayedSlots intro_bisect_group(uint8_t* base) {
  if (VELRA_FLAG(velra_native60_intro_bisect) != 7 || !sixty_hz()) return 0;
  if (!WithinFramesOf(race_update_marker.load(std::memory_order_relaxed), 2)) return 0;
  if (guest::load_u32(base, kIntroBisectGate) != 0) return 0;
  const uint8_t old = g_state.bisect_parity;
  g_state.bisect_parity ^= 1;
  if (old != 0) return 0;
  DelayedSlots mask = 0;
  for (uint32_t i : {1u, 9u, 12u}) {
    if (delay_slot(base, i)) mask |= 1u << i;
  }
  return mask;
}

DelayedSlots pace_script_fibers(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_script_fibers_30hz) || !sixty_hz()) return 0;
  if (!WithinFramesOf(minigame_update_marker.load(std::memory_order_relaxed), 2)) return 0;
  const uint8_t old = g_state.pacing_parity;
  g_state.pacing_parity ^= 1;
  if (old != 0) return 0;
  DelayedSlots mask = 0;
  uint32_t delayed = 0;
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (kSystemSlots >> i & 1) continue;
    if (delay_slot(base, i)) {
      mask |= 1u << i;
      ++delayed;
    }
  }
  if (delayed == 0) return 0;
  const uint64_t c = ++g_state.paced_calls;
  if (c <= 4 || c % 1800 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 script fibers paced to 30 Hz: delayed={}", delayed);
  }
  return mask;
}

// The waits before the pass. A slot delayed in this pass is left out: its wait
// of 2 is the delay itself, and holding it too on a pass where both act would
// keep the slot from ever running.
WaitsSnapshot Native60FiberWaitsBegin(const uint8_t* base, DelayedSlots delayed) {
  WaitsSnapshot s;
  if (!sixty_hz()) return s;
  s.active = true;
  for (uint32_t i = 0; i < kSlots; ++i) s.wait[i] = (delayed >> i & 1) ? 0 : slot_wait(base, i);
  return s;
}

// A wait of two passes or more that the scheduler counted down by one is put
// back on every other pass, so waits last twice as many 60 Hz passes.
void Native60FiberWaitsEnd(uint8_t* base, const WaitsSnapshot& s) {
  if (!s.active) return;
  const uint8_t old = g_state.waits_parity;
  g_state.waits_parity ^= 1;
  if (old != 0) return;
  uint32_t held = 0;
  for (uint32_t i = 0; i < kSlots; ++i) {
    const int32_t b = s.wait[i];
    if (b >= 2 && slot_wait(base, i) == b - 1) {
      set_slot_wait(base, i, b);
      ++held;
    }
  }
  g_state.held_total += held;
  if (held == 0) return;
  const uint64_t c = ++g_state.held_calls;
  if (c <= 8 || c % 600 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 fiber waits held: held={} total={}", held,
                  g_state.held_total);
  }
}

// Which slots started or stopped a fiber, and every 300 passes how often each
// live slot ran.
void ReportNative60FiberSlots(const uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  SlotReport& r = g_state.slots;
  ++r.calls;
  for (uint32_t i = 0; i < kSlots; ++i) {
    const uint32_t flags = slot_flags(base, i);
    const auto wait = static_cast<uint32_t>(slot_wait(base, i));
    const uint32_t fiber = (flags & 1) != 0 ? slot_fiber(base, i) : 0;
    if (fiber != r.fiber[i]) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 fiber slot {} {}: fiber={:08X} flags={:08X} engine_frame={}", i,
                    fiber != 0 ? "started" : "stopped", fiber != 0 ? fiber : r.fiber[i], flags,
                    EngineFrame());
      r.fiber[i] = fiber;
      r.runs[i] = 0;
    }
    if (fiber != 0 && wait == 0) ++r.runs[i];
    r.wait[i] = wait;
  }
  if (r.calls % 300 != 0) return;
  std::string text;
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (r.fiber[i] == 0) continue;
    text += fmt::format(" [{}:{:08X} runs={} wait={}]", i, r.fiber[i], r.runs[i],
                        static_cast<int32_t>(r.wait[i]));
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 fiber slots (300 updates):{}", text);
  r.runs = {};
}

// A script yielding to the scheduler: counts its slot and return address.
void count_yield_site(PPCContext& ctx, uint8_t* base) {
  const uint32_t slot = guest::load_u32(base, kCurrentSlot);
  if (slot > 23) return;
  if (static_cast<uint32_t>(ctx.r3) != guest::load_u32(base, kSchedulerFiber)) return;
  const auto site = static_cast<uint32_t>(ctx.lr);
  const std::pair<int32_t, uint32_t> key{static_cast<int32_t>(slot), site};
  YieldCensus& c = census();
  try {
    std::lock_guard lock(c.mutex);
    ++c.counts[key];
    if (c.seen.insert(key).second) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 yield site new: slot={} site={:08X} wait={} camera_mode={} "
                    "camera_index={} engine_frame={}",
                    slot, site, slot_wait(base, slot), CurrentCameraMode(base),
                    static_cast<int32_t>(guest::load_u32(base, kCameraIndex)), EngineFrame());
    }
    const uint64_t frame = EngineFrame();
    if (frame >= c.last_report + 300) {
      c.last_report = frame;
      std::string text;
      for (const auto& [k, n] : c.counts)
        text += fmt::format(" [{}:{:08X}={}]", k.first, k.second, n);
      ORUN_LOG_INFO(CoreLog(), "VELRA native60 yield sites (300 updates):{}", text);
      c.counts.clear();
    }
  } catch (...) {
    // A count that cannot be kept (no memory) is dropped; the switch goes on.
  }
}

}  // namespace
}  // namespace velra::native60

using namespace velra::native60;

namespace velra::native60 {

void RunNative60FiberSwitch(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (VELRA_FLAG(velra_native60_counter_scan)) count_yield_site(ctx, base);
  struct Resumed {
    bool found = false;
    uint32_t slot = 0, entry = 0;
    int32_t wait = 0;
  } resumed;
  CameraSourceSnapshot before;
  if (VELRA_FLAG(velra_time_source_probe)) {
    before = Native60CameraSourceSnapshot(base);
    const auto fiber = static_cast<uint32_t>(ctx.r3);
    for (uint32_t i = 0; i < kSlots && !resumed.found; ++i) {
      if (slot_fiber(base, i) != fiber) continue;
      resumed = {true, i, guest::load_u32(base, kTaskTable + kTaskSize * i + 12),
                 slot_wait(base, i)};
    }
  }
  body(ctx, base);
  if (!resumed.found) return;
  const CameraSourceSnapshot after = Native60CameraSourceSnapshot(base);
  const bool first = after.first != before.first, second = after.second != before.second;
  if (!first && !second) return;
  thread_local uint64_t camera_writes = 0;
  const uint64_t n = ++camera_writes;
  if (n > 8 && n % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 fiber camera write: changes={} slot={} callback={:08X} "
                "wait_at_resume={} first_changed={} second_changed={} first_pos_before={} "
                "first_pos_after={}; guest callback identity only",
                n, resumed.slot, resumed.entry, resumed.wait, first, second,
                std::bit_cast<float>(before.first_position),
                std::bit_cast<float>(after.first_position));
}

}  // namespace velra::native60

// Script-fiber scheduler: pacing before the pass, waits held after it.
PPC_FUNC(sub_8258CC00) {
  DelayedSlots delayed = intro_bisect_group(base);
  delayed |= pace_script_fibers(base);
  const WaitsSnapshot waits = Native60FiberWaitsBegin(base, delayed);
  const uint64_t phase_key = TakePhaseKey(base);
  const SchedulerSnapshot slots = Native60SchedulerSnapshot(base);
  const CameraSourceSnapshot camera = Native60CameraSourceSnapshot(base);
  const int32_t scene_index = SceneIndex(base);
  __imp__sub_8258CC00(ctx, base);
  Native60SceneIndexCheck(base, "sub_8258CC00", scene_index);
  Native60FiberWaitsEnd(base, waits);
  ReportNative60FiberSlots(base);
  ReportNative60Scheduler(base, slots);
  ReportNative60Camera(base, "sub_8258CC00", camera, 0);
  ReportNative60PhaseBoundary(base, "sub_8258CC00", phase_key);
}

// Fiber switch: a script yielding back to the scheduler is counted by site;
// with the time-source probe, a script resumed here that changes the camera
// publication's inputs before it yields back is logged.
PPC_FUNC(sub_82783210) { RunNative60FiberSwitch(ctx, base, __imp__sub_82783210); }

// Event reset and set of the frame: write attribution and the phase report.
PPC_FUNC(sub_82782F78) {
  Native60WriterScope scope(base, "sub_82782F78");
  const uint64_t phase_key = TakePhaseKey(base);
  __imp__sub_82782F78(ctx, base);
  ReportNative60PhaseBoundary(base, "sub_82782F78", phase_key);
}

PPC_FUNC(sub_82782C60) {
  Native60WriterScope scope(base, "sub_82782C60");
  const uint64_t phase_key = TakePhaseKey(base);
  __imp__sub_82782C60(ctx, base);
  ReportNative60PhaseBoundary(base, "sub_82782C60", phase_key);
}
