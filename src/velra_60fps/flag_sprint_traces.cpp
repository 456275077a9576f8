// The flag sprint's read-only observations: region statistics from one
// runner update to the next (the sprint record, the four runner records and
// up to twelve blocks found through pointers in the first two runners), the
// runner trace of 600 samples, and the sprint dump of up to six regions.
#include "flag_sprint_traces.h"

#include <array>
#include <string>
#include <vector>

#include "change_statistics.h"
#include "native60_common.h"
#include "orun/kernel/kernel_state.h"
#include "seam.h"
#include "slide_diagnostics.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kGuestLow = 0x40000000;
constexpr uint32_t kPointerHigh = 0x9FFFFFFF;
constexpr uint32_t kRunnerTable = 32;  // of the sprint record
constexpr uint32_t kRunnerBytes = 192;
constexpr uint32_t kPointerRegions = 12;
// Half of kPointerRegions, so the first runner cannot take the slots meant for the second.
constexpr uint32_t kPointersPerRunner = 6;
// Equals the 128 words of four bytes that are scanned behind each accepted pointer.
constexpr uint32_t kPointerReach = 512;
constexpr uint32_t kNoAccess = 0x01, kGuard = 0x100;

constexpr uint32_t kTraceSamples = 600;
// Divides the 600 samples evenly, so the last group is written out as well and no sample stays in
// the strings.
constexpr uint32_t kTraceGroup = 30;

constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackIndex = 0x839BC4B8;
constexpr uint32_t kTrackSlotBytes = 4144;
constexpr uint32_t kCameraMode = 3580;
constexpr uint32_t kSprintMode = 13;
constexpr uint32_t kRaceTable = 0x8398A4C0;
constexpr uint32_t kWarmUp = 200;
constexpr uint32_t kDumpSamples = 300;
constexpr uint32_t kShortestDump = 60;

// The eight traced values: name, guest address or offset from the runner
// table, and the digits after the point.
struct TraceValue {
  const char* name;
  uint32_t address;
  bool runner_relative;
  int digits;
};
// The first two entries are the same field of neighbouring records: 224 is the record size of 192
// plus 32.
constexpr TraceValue kTrace[8] = {
    {"runner0", 32, true, 4},
    {"runner1", 224, true, 4},
    {"camera_x", 0x839BC200, false, 4},
    {"record0_x", 0x834271A0, false, 4},
    {"record2_x", 0x834272C0, false, 4},
    {"record0_frame", 0x834271D4, false, 2},
    {"player0_x", 0x833B852C, false, 4},
    {"player0_z", 0x833B8534, false, 4},
};

// The armed flags record that an earlier call began a period which the next one has to end.
struct State {
  // Region statistics.
  std::array<Native60RegionStats, 5> named{
      Native60RegionStats{"flags_game"}, Native60RegionStats{"runner0"},
      Native60RegionStats{"runner1"}, Native60RegionStats{"runner2"},
      Native60RegionStats{"runner3"}};
  std::array<Native60RegionStats, kPointerRegions> pointers;
  // The address each slot last held, so that its name is formatted again just when the address
  // changes.
  std::array<uint32_t, kPointerRegions> pointer_address{};
  bool named_armed = false;
  bool pointers_armed = false;
  // What the scan of the current call found, for the trace after the body.
  bool table_valid = false;
  uint32_t table = 0;
  // Runner trace.
  std::array<std::string, 8> trace;
  uint32_t trace_samples = 0;
  // Raw word of the first runner's traced value at the previous traced call; a change against it
  // starts the trace.
  uint32_t last_runner = 0;
  // Sprint dump.
  std::vector<Native60DumpBlock> regions;
  uint32_t warm_up = 0;
  uint32_t samples = 0;
  // Set once a sprint has been dumped, and cleared when the sprint is left, so one sprint gives
  // one dump at most.
  bool dumped = false;
  uint32_t dump_number = 0;
};
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

// Whether p may be followed: a 4-aligned guest heap or image address whose
// committed run of one readable protection reaches 512 bytes past it.
bool pointer_taken(uint32_t p) {
  if (p < kGuestLow || p > kPointerHigh || p % 4 != 0) return false;
  const auto runs = orun::GlobalKernelState().QueryGuestRegions(p, uint64_t{p} + kPointerReach);
  if (runs.empty()) return false;
  const orun::GuestRegion& run = runs.front();
  // The first run alone has to start at p and cover the 512 bytes; neighbouring runs with another
  // protection are not added to it.
  return run.address == p && run.size >= kPointerReach && run.protect != kNoAccess &&
         (run.protect & kGuard) == 0;
}

// Tries every word of the first two runner records as a pointer and fills the slots from the front
// in the order found. Two fields holding the same address take a slot each.
void scan_pointers(const uint8_t* base, uint32_t table) {
  uint32_t k = 0;
  for (uint32_t r = 0; r < 2 && k < kPointerRegions; ++r) {
    const uint32_t record = table + kRunnerBytes * r;
    uint32_t found = 0;
    for (uint32_t f = 0; f < kRunnerBytes && k < kPointerRegions; f += 4) {
      const uint32_t p = guest::load_u32(base, record + f);
      if (pointer_taken(p)) {
        if (g.pointer_address[k] != p) g.pointers[k].name = fmt::format("runner{}_ptr{}", r, f);
        g.pointer_address[k] = p;
        g.pointers[k].Begin(base, p, 128);
        ++k;
        ++found;
      }
      if (found == kPointersPerRunner) break;
    }
  }
}

void dump(uint32_t samples) {
  const uint32_t n = ++g.dump_number;
  g.dumped = true;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 flags dump {}: {} updates ending at engine frame {}", n,
                samples, EngineFrame());
  Native60WriteDumpWords(g.regions, samples, 5, fmt::format("VELRA native60 flags dump {}", n));
}

// The slot index must be 0 to 7 and the slot array present before the mode is read. For index 2
// the slot starts 8288 bytes into the array and its mode word lies at 11868.
bool in_sprint(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kTrackIndex);
  const uint32_t slots = guest::load_u32(base, kTrackSlots);
  if (index >= 8 || slots == 0) return false;
  const uint32_t slot = slots + kTrackSlotBytes * index;
  return slot != 0 && guest::load_u32(base, slot + kCameraMode) == kSprintMode;
}

}  // namespace

// Each call closes the periods of the previous one before opening new ones, so the statistics span
// from one runner update to the next. It also leaves the table and its validity in g for the trace
// after the body.
void Native60FlagsRegionScan(const uint8_t* base, uint32_t sprint) {
  const bool scan = VELRA_FLAG(velra_native60_counter_scan) && sprint >= kGuestLow;
  // Without a scan the sprint record is not read at all, because its address may be unusable.
  const uint32_t t = scan ? guest::load_u32(base, sprint + kRunnerTable) : 0;
  const bool table_valid = t >= kGuestLow;
  g.table_valid = scan && table_valid;
  g.table = t;
  if (scan && g.named_armed) {
    g.named[0].End(base);
    if (table_valid) {
      for (int i = 1; i < 5; ++i) g.named[i].End(base);
    }
  }
  g.named_armed = scan;
  if (!scan) return;
  if (table_valid) {
    if (g.pointers_armed) {
      // Has to come before scan_pointers, which reassigns the same slots to new addresses. Slots
      // without words are passed over, since a scan may find fewer than twelve pointers.
      for (Native60RegionStats& r : g.pointers) {
        if (r.words != 0) r.End(base);
      }
    }
    scan_pointers(base, t);
    g.pointers_armed = true;
  }
  g.named[0].Begin(base, sprint, 128);
  if (table_valid) {
    // 48 words are the whole 192-byte runner record.
    for (uint32_t i = 0; i < 4; ++i) g.named[i + 1].Begin(base, t + kRunnerBytes * i, 48);
  }
}

void Native60FlagsRunnerTrace(const uint8_t* base, uint32_t) {
  if (!g.table_valid) return;
  const uint32_t t = g.table;
  const uint32_t e = guest::load_u32(base, t + 32);
  // The first sample waits until the runner value is nonzero and differs from the previous call,
  // so a runner at rest does not use up the trace. Once started, it samples each call with a
  // nonzero value, changed or not, up to 600.
  if (g.trace_samples < kTraceSamples && e != 0 && (g.trace_samples != 0 || e != g.last_runner)) {
    for (int i = 0; i < 8; ++i) {
      const TraceValue& v = kTrace[i];
      const float x = guest::load_f32(base, v.runner_relative ? t + v.address : v.address);
      g.trace[i] += fmt::format(" {:.{}f}", x, v.digits);
    }
    if (++g.trace_samples % kTraceGroup == 0) {
      for (int i = 0; i < 8; ++i) {
        ORUN_LOG_INFO(CoreLog(), "VELRA native60 runner trace: {}{}", kTrace[i].name, g.trace[i]);
        g.trace[i].clear();
      }
    }
  }
  // Kept up to date even when no sample was taken, so the start test compares neighbouring calls.
  g.last_runner = e;
}

// Skips the first 200 updates of a sprint, collects up to 300 samples and then writes them once.
// With the full count the dump falls on update 500.
void Native60FlagsCameraDump(const uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  if (!in_sprint(base)) {
    // A sprint that ends early is still dumped if it has at least 60 samples; a shorter one is
    // dropped. The counters then restart for the next sprint.
    if (!g.dumped && g.samples >= kShortestDump) dump(g.samples);
    g.warm_up = 0;
    g.samples = 0;
    g.dumped = false;
    return;
  }
  if (g.dumped) return;
  if (++g.warm_up <= kWarmUp) return;
  // Runs on update 201, just once per sprint. Assigning a new list also discards the samples of
  // the sprint before.
  if (g.warm_up == kWarmUp + 1) {
    g.regions = {{"camera", 0x839BC1D0, 256, {}},
                 {"race", 0x8398A4A0, 256, {}},
                 {"pose0", 0x834271A0, 288, {}},
                 {"pose1", 0x834272C0, 288, {}}};
    // The runner records are located here and keep these addresses for the whole dump; without a
    // usable pointer the dump has the four fixed regions alone.
    const uint32_t q = guest::load_u32(base, kRaceTable);
    if (q >= kGuestLow && q <= kPointerHigh) {
      g.regions.push_back({"runner0", q, kRunnerBytes, {}});
      g.regions.push_back({"runner1", q + kRunnerBytes, kRunnerBytes, {}});
    }
    g.samples = 0;
  }
  for (Native60DumpBlock& r : g.regions) {
    // Words are appended update after update, so word w of sample u in a region of n words sits at
    // index u * n + w. In a 256-byte region, word 3 of sample 2 is at 131.
    for (uint32_t w = 0; w < r.bytes / 4; ++w)
      r.samples.push_back(guest::load_u32(base, r.address + 4 * w));
  }
  if (++g.samples >= kDumpSamples) dump(g.samples);
}

}  // namespace velra::native60
