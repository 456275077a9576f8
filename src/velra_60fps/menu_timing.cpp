// The menu repeat scale, the transition line, the counter alternation table
// and the popup scan.
#include "menu_timing.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

// Counts are read as unsigned, so a negative one becomes a huge value, falls outside this limit
// and passes through unscaled, as 0 does.
constexpr uint32_t kMaxCount = 16383;
constexpr size_t kMaxRepeatPairs = 63;
constexpr uint32_t kTransitionLines = 2000;

struct RepeatPairs {
  orun::HostMutex mutex;
  std::set<std::pair<uint32_t, uint32_t>> pairs;
};
// Allocated at first use and never freed, so it stays valid for calls that arrive while other
// statics are being destroyed.
RepeatPairs& repeat_pairs() {
  static RepeatPairs* const p = new RepeatPairs;
  return *p;
}
std::atomic<uint32_t> g_transition_lines{0};

bool menu_diagnostics() {
  return VELRA_FLAG(velra_native60_dev_keys) || VELRA_FLAG(velra_native60_counter_scan);
}

}  // namespace

double MenuScale(double value) { return value >= 1.0 && value <= 8.0 ? value : 2.0; }

// At scale 2, an interval of 5 and a delay of 20 become 10 and 40; at 1.5, an interval of 5 gives
// 7.5 and rounds to 8. The pair is logged before the registers are overwritten, so the line shows
// the game's own counts.
void Native60MenuRepeatScale(PPCContext& ctx) {
  if (!TickScaleIsHalf()) return;
  const auto interval = static_cast<uint32_t>(ctx.r4);
  const auto delay = static_cast<uint32_t>(ctx.r5);
  if (menu_diagnostics()) {
    RepeatPairs& p = repeat_pairs();
    try {
      std::lock_guard lock(p.mutex);
      // The size test comes first, so a full set takes no more pairs; insert reports true only for
      // a pair not seen before, which keeps the log to one line per pair.
      if (p.pairs.size() < kMaxRepeatPairs && p.pairs.insert({interval, delay}).second) {
        ORUN_LOG_INFO(CoreLog(), "VELRA native60 menu repeat: interval={} delay={} lr={:08X}",
                      interval, delay, static_cast<uint32_t>(ctx.lr));
      }
    } catch (...) {
      // A pair that cannot be kept is not logged; the scaling goes on.
    }
  }
  const double s = MenuScale(VELRA_FLAG(velra_native60_menu_repeat_scale));
  if (interval >= 1 && interval <= kMaxCount) {
    const long scaled = std::lround(static_cast<double>(interval) * s);
    ctx.r4 = static_cast<uint32_t>(scaled < 1 ? 1 : scaled);
  }
  if (delay >= 1 && delay <= kMaxCount) {
    ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(std::lround(s * delay)));
  }
}

void Native60TransitionStartLog(const char* name, const PPCContext& ctx, uint64_t in_before,
                                uint64_t out_before) {
  if (!menu_diagnostics()) return;
  // fetch_add returns the count before this call, so calls 0 to 1,999 pass. Open and close share
  // this one budget, and calls made with diagnostics off don't use it up.
  if (g_transition_lines.fetch_add(1) >= kTransitionLines) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 transition start {}: frame={} obj={:08X} in={} -> {} out={} -> {} "
                "lr={:08X}",
                name, EngineFrame(), static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(in_before),
                static_cast<int32_t>(ctx.r6), static_cast<int32_t>(out_before),
                static_cast<int32_t>(ctx.r5), static_cast<uint32_t>(ctx.lr));
}

// Each slot stores the phase its next call will get. A new key returns 1 and stores 0, the second
// call returns 0 and stores 1, the third returns 1 again. Slots are not released here, so with
// eight keys held a ninth gets an invalid result.
Native60Alternation Native60CounterAlternation(Native60CounterAlternationTable& table,
                                               uint32_t key) {
  // Key 0 marks a free slot, so letting it through would match an unused slot as if it were a
  // record.
  if (key == 0) return {};
  for (auto& slot : table.slots) {
    if (slot.key != key) continue;
    const uint8_t phase = slot.toggle;
    slot.toggle ^= 1;
    return {phase, true};
  }
  for (auto& slot : table.slots) {
    if (slot.key != 0) continue;
    slot.key = key;
    slot.toggle = 0;
    return {1, true};
  }
  return {};
}

namespace native60_popup_scan {
namespace {

constexpr uint32_t kScanStart = 0x83300000;
constexpr uint32_t kScanWords = 2621440;  // 10 MiB
// Steps and change counts are kept in bytes, so this must stay at or below 255.
constexpr int32_t kScanSteps = 60;
constexpr int32_t kMaxScans = 40;
constexpr uint32_t kReportedWords = 400;
constexpr uint32_t kHeldWord = 0x8342050C;
constexpr uint32_t kPressedWord = 0x83420514;
constexpr uint16_t kDirectionBits = 0x000F;
constexpr uint16_t kConfirm = 0x10, kCancel = 0x20;

// A scan moves through state: a trigger sets 0, the next pass of Update takes the snapshot and
// sets 1, each later Update compares once and adds 1, and the report after compare 60 returns it
// to -1.
struct ScanState {
  int32_t state = -1;
  std::string trigger;
  int32_t count = 0;
  int64_t start_ns = 0;
  // The word buffers live while a scan runs; the byte arrays stay.
  std::unique_ptr<uint32_t[]> current;
  // Holds the snapshot for the whole scan, while current is overwritten at each compare; the
  // report prints both as the before and after values.
  std::unique_ptr<uint32_t[]> baseline;
  std::unique_ptr<uint8_t[]> changes;
  std::unique_ptr<uint8_t[]> first_step;
  std::unique_ptr<uint8_t[]> last_step;
  // Menu input.
  uint16_t last_held = 0;
  // Polls in a row that repeated the previous poll's direction; the first poll of a new direction
  // counts as 0.
  int32_t hold_polls = 0;
  uint16_t last_pressed = 0;
  bool polled = false;
  int64_t last_press_ns = 0;
  uint32_t held_lines = 0;
  uint32_t pressed_lines = 0;
};
ScanState& scan() {
  static ScanState* const s = new ScanState;
  return *s;
}
bool g_fail_allocation = false;

// Replacing the state also frees the scan buffers and drops a running scan.
void reset_state() {
  scan() = ScanState{};
  g_fail_allocation = false;
  g_transition_lines.store(0);
  RepeatPairs& p = repeat_pairs();
  std::lock_guard lock(p.mutex);
  p.pairs.clear();
}
const seam::ResetRegistration g_reset{&reset_state};

// The count rises in report, so a scan skipped for lack of memory doesn't use up one of the 40.
bool can_trigger(const ScanState& s) { return s.state < 0 && s.count <= kMaxScans - 1; }

// Only arms the scan; the memory is copied in Update. The start time is taken here, so the
// reported milliseconds include the wait for that copy.
void trigger(ScanState& s, const char* name) {
  s.trigger = name;
  s.state = 0;
  s.start_ns = seam::SteadyNanoseconds();
}

double ms_since(int64_t start_ns) {
  return static_cast<double>(seam::SteadyNanoseconds() - start_ns) / 1e6;
}

// The word buffers of a scan and, once, the byte arrays: without throwing, so
// that a machine short of memory only loses the scan.
bool allocate(ScanState& s) {
  // The word buffers take 10 MiB each and the byte arrays 2.5 MiB each. Nothing is cleared here,
  // and a reused byte array still holds the last scan's data until Update zeroes it.
  if (g_fail_allocation) return false;
  s.current.reset(new (std::nothrow) uint32_t[kScanWords]);
  s.baseline.reset(new (std::nothrow) uint32_t[kScanWords]);
  if (!s.changes) s.changes.reset(new (std::nothrow) uint8_t[kScanWords]);
  if (!s.first_step) s.first_step.reset(new (std::nothrow) uint8_t[kScanWords]);
  if (!s.last_step) s.last_step.reset(new (std::nothrow) uint8_t[kScanWords]);
  return s.current && s.baseline && s.changes && s.first_step && s.last_step;
}

// Guest bytes 3F 80 00 00 load as 0x0000803F on a little-endian host; the swap gives 0x3F800000,
// which is 1.0.
float as_float(uint32_t raw_big_endian) {
  uint32_t bits = 0;
  std::memcpy(&bits, &raw_big_endian, 4);
  bits = __builtin_bswap32(bits);
  float f = 0;
  std::memcpy(&f, &bits, 4);
  return f;
}

uint32_t host_order(uint32_t raw_big_endian) { return __builtin_bswap32(raw_big_endian); }

void report(ScanState& s) {
  ++s.count;
  uint32_t reported = 0;
  const bool hold = s.trigger == "hold";
  for (uint32_t i = 0; i < kScanWords && reported < kReportedWords; ++i) {
    // Keeps words that changed in at least three updates. Except for a held direction, it also
    // drops those still changing at update 58 or later: a word active in updates 1 to 12 is
    // reported, a counter that ticks through all 60 is not. During a hold, ongoing change is
    // expected, so it stays.
    if (s.changes[i] < 3 || (!hold && s.last_step[i] >= 58)) continue;
    ++reported;
    const uint32_t before = s.baseline[i], after = s.current[i];
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 popup scan {} ({}): addr={:08X} changes={} updates {}..{} value "
                  "{:08X} -> {:08X} (float {:.4g} -> {:.4g})",
                  s.count, s.trigger, kScanStart + 4 * i, s.changes[i], s.first_step[i],
                  s.last_step[i], host_order(before), host_order(after), as_float(before),
                  as_float(after));
  }
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 popup scan {} ({}) done: {} words reported, {:.1f} ms for 60 "
                "updates",
                s.count, s.trigger, reported, ms_since(s.start_ns));
  // Must follow the loop above, which reads both buffers. Setting the state to -1 lets the next
  // trigger in.
  s.current.reset();
  s.baseline.reset();
  s.state = -1;
}

}  // namespace

void LogDirection(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  ScanState& s = scan();
  const auto held = static_cast<uint16_t>(guest::load_u32(base, kHeldWord));
  const auto pressed = static_cast<uint16_t>(guest::load_u32(base, kPressedWord));
  // Without this start value the first press would be timed from zero instead of from the first
  // poll.
  if (!s.polled) {
    s.polled = true;
    s.last_press_ns = seam::SteadyNanoseconds();
  }
  // Compares direction bits alone, so other buttons don't interrupt a hold. The test for exactly
  // 60 lets one hold trigger at most once, on its 61st poll; if a scan is running at that moment,
  // the hold starts none.
  if ((held & kDirectionBits) != 0 && (held & kDirectionBits) == (s.last_held & kDirectionBits)) {
    if (++s.hold_polls == 60 && can_trigger(s)) trigger(s, "hold");
  } else {
    s.hold_polls = 0;
  }
  if (held != s.last_held) {
    if (++s.held_lines <= 400) {
      ORUN_LOG_INFO(CoreLog(), "VELRA native60 menu held: {:04X} -> {:04X} frame={}", s.last_held,
                    held, EngineFrame());
    }
    // Stored after the hold check, which needs the previous poll's value, and outside the line
    // limit, so changes are still tracked once logging stops.
    s.last_held = held;
  }
  // Fires when neither bit was set in the previous poll, so a button kept down triggers once. With
  // both bits set the scan is named "confirm".
  if ((pressed & (kConfirm | kCancel)) != 0 && (s.last_pressed & (kConfirm | kCancel)) == 0 &&
      can_trigger(s)) {
    trigger(s, (pressed & kConfirm) != 0 ? "confirm" : "cancel");
  }
  s.last_pressed = pressed;
  if (pressed != 0 && ++s.pressed_lines <= 600) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 menu direction: flags={:03X} ms_since_last={:.1f} frame={}",
                  pressed, ms_since(s.last_press_ns), EngineFrame());
    s.last_press_ns = seam::SteadyNanoseconds();
  }
}

void StartPopupTiming(const char* name) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  ScanState& s = scan();
  // A popup that opens or closes during a scan is ignored, and the running scan keeps its trigger
  // name.
  if (can_trigger(s)) trigger(s, name);
}

void Update(uint8_t* base) {
  // Runs before the state is read, so a scan triggered by this update's input takes its snapshot
  // in this same call.
  LogDirection(base);
  ScanState& s = scan();
  if (s.state < 0) return;
  if (s.state >= 1) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 popup track ({}) update {} ms={:.1f}: t164={:.3f} t184={:.3f} "
                  "box0=({:.1f},{:.1f},{:.1f},{:.1f}) state164={} state184={}",
                  s.trigger, s.state, ms_since(s.start_ns), guest::load_f32(base, 0x833B9484),
                  guest::load_f32(base, 0x833B9498), guest::load_f32(base, 0x833BE314),
                  guest::load_f32(base, 0x833BE318), guest::load_f32(base, 0x833BE31C),
                  guest::load_f32(base, 0x833BE320),
                  static_cast<int32_t>(guest::load_u32(base, 0x833B9474)),
                  static_cast<int32_t>(guest::load_u32(base, 0x833B9488)));
  }
  if (s.state == 0) {
    if (!allocate(s)) {
      ORUN_LOG_WARN(CoreLog(), "VELRA native60 popup scan ({}) skipped: no memory for its buffers",
                    s.trigger);
      // Some of the allocations may have succeeded; the word buffers are released and the state
      // goes idle, so a later trigger can try again.
      s.current.reset();
      s.baseline.reset();
      s.state = -1;
      return;
    }
    guest::copy_from_guest(base, kScanStart, s.current.get(), size_t{kScanWords} * 4);
    // Copied from the host buffer rather than read from the guest again, so both start out
    // identical even if guest memory changes meanwhile.
    std::memcpy(s.baseline.get(), s.current.get(), size_t{kScanWords} * 4);
    std::memset(s.changes.get(), 0, kScanWords);
    std::memset(s.first_step.get(), 0, kScanWords);
    std::memset(s.last_step.get(), 0, kScanWords);
    s.state = 1;
    return;
  }
  const auto step = static_cast<uint8_t>(s.state);
  const uint8_t* block = guest::host_ptr(base, kScanStart);
  // Compares raw guest words, since equality doesn't depend on byte order. Each word is checked
  // against its value at the previous update, not the baseline, so one that moves and returns
  // counts as two changes.
  for (uint32_t i = 0; i < kScanWords; ++i) {
    uint32_t now = 0;
    std::memcpy(&now, block + 4 * size_t{i}, 4);
    if (now == s.current[i]) continue;
    // Has to come before the increment below, as a zero count is what marks the first change.
    if (s.changes[i] == 0) s.first_step[i] = step;
    s.last_step[i] = step;
    ++s.changes[i];
    s.current[i] = now;
  }
  // Tests the state before adding 1, so compares 1 to 59 return here and compare 60 goes on to the
  // report.
  if (s.state++ != kScanSteps) return;
  report(s);
}

int32_t StateForTest() { return scan().state; }
void FailAllocationForTest(bool fail) { g_fail_allocation = fail; }

}  // namespace native60_popup_scan
}  // namespace velra::native60
