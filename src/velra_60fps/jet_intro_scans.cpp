// The watercraft race intro's memory scans, for finding what moves at the
// wrong rate at 60 updates a second: three copies of the static data at fixed
// intro frames (the words changing at a steady rate), samples every 9 intro
// frames (each word's largest single change) and the animation memory sweep
// (two copies of all writable guest memory and, at a third trigger, every
// changed word into a file).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "diagnostic_storage.h"
#include "held_counters.h"
#include "memory_scans.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kIntroOver = 0x834D8CB0;
constexpr uint32_t kIntroFrames = 0x834D8CB4;
constexpr uint32_t kRangeBegin = 0x83300000;
// 0x280000 words are 10 MB, so the scanned range ends at 0x83D00000.
constexpr uint32_t kWords = 0x280000;
// Words of the range the rate and transition reports leave out.
constexpr uint32_t kSkipBegin = 0x7E000;
// The gap is half-open: word 0x7E000 (address 0x834F8000) is the first left out, and word 0x180000
// (0x83900000) is reported again.
constexpr uint32_t kSkipEnd = 0x180000;
constexpr uint32_t kReportLines = 30000;
// The snapshots are meant to lie 180 intro frames apart; equal spacing is what lets rate_report
// compare the two differences directly.
constexpr int32_t kRateFrames[3] = {90, 270, 450};
constexpr int32_t kSampleStep = 9;
// Intro frames for the first copy, the second copy and the sweep, indexed by HeapScan::position.
constexpr int32_t kSweepFrames[3] = {225, 414, 612};
constexpr uint32_t kHeapBegin = 0x40000000;
constexpr uint64_t kHeapEnd = 0xC0000000;
// The limit, 1 GB, applies to one snapshot; a sweep needs two of them at the same time.
constexpr uint64_t kMaxSweepBytes = 0x40000000;
constexpr uint32_t kSweepFileLines = 1000000;

// `position` is both the number of snapshots taken and the index of the next one; at 3 the report
// has run.
struct RateScan {
  std::unique_ptr<uint32_t[]> snapshots[3];
  uint32_t position = 0;
  bool done = false;
};
// The three arrays run in parallel, one element per word of the range. `largest` keeps the sign of
// the change, and `sample_of` the number of the sample it was seen in.
struct TransitionScan {
  std::unique_ptr<uint32_t[]> copy;
  std::unique_ptr<float[]> largest;
  std::unique_ptr<uint16_t[]> sample_of;
  int32_t next_frame = 0;
  uint16_t samples = 0;
  bool started = false;
  bool done = false;
};
// `regions` is listed once, at the first snapshot, and reused by the second and by the sweep. Both
// snapshots are packed in that order, so one running index finds the same word in each.
struct HeapScan {
  std::vector<Native60ScanRegion> regions;
  size_t words = 0;
  std::unique_ptr<uint32_t[]> snapshots[2];
  uint32_t position = 0;
  bool automatic_done = false;
  bool key_was_down = false;
  uint32_t sweeps = 0;
  bool failed = false;
};
struct State {
  RateScan rate;
  TransitionScan transition;
  HeapScan heap;
};
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

bool active() {
  return VELRA_FLAG(velra_native60_counter_scan) && VELRA_FLAG(velra_native60_anim_sweep);
}
int32_t intro_frames(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kIntroFrames));
}
bool intro_running(const uint8_t* base) { return guest::load_u32(base, kIntroOver) == 0; }
bool race_running() { return WithinFramesOf(race_update_marker.load(), 2); }
// Takes a word as it lies in guest memory (big-endian). Values from guest::load_u32 are already
// swapped and must not go through here.
float as_float(uint32_t raw) { return std::bit_cast<float>(__builtin_bswap32(raw)); }
bool reported_word(uint32_t i) { return i < kSkipBegin || i >= kSkipEnd; }

void allocation_failed(const char* scan, uint64_t bytes) {
  ORUN_LOG_ERROR(CoreLog(), "VELRA native60 {}: cannot allocate {} MB; the scan stays off", scan,
                 bytes / 1048576);
}

// Logs words that moved by about the same amount in both intervals, then frees the snapshots.
// Values 10, 28, 45 give steps of 18 and 17; they differ by 1, within a quarter of 18, so the word
// is kept. Steps of 18 and 12 differ by 6, more than 4.5, and are dropped.
void rate_report() {
  RateScan& r = g.rate;
  r.done = true;
  uint32_t lines = 0;
  for (uint32_t i = 0; i < kWords && lines < kReportLines; ++i) {
    if (!reported_word(i)) continue;
    const float s0 = as_float(r.snapshots[0][i]);
    const float s1 = as_float(r.snapshots[1][i]);
    const float s2 = as_float(r.snapshots[2][i]);
    if (!std::isfinite(s0) || !std::isfinite(s1) || !std::isfinite(s2)) continue;
    if (std::fabs(s0) > 1e6f || std::fabs(s2) > 1e6f) continue;
    const float d1 = s1 - s0;
    const float d2 = s2 - s1;
    // Both steps must be visible, which drops constants and words that moved in one interval only.
    if (std::fabs(d1) < 0.0001f || std::fabs(d2) < 0.0001f) continue;
    if ((d1 > 0) != (d2 > 0)) continue;
    if (std::fabs(d1 - d2) > 0.25f * std::max(std::fabs(d1), std::fabs(d2))) continue;
    // A tiny nonzero value is typically a small integer read as a float: integer 1 reads as about
    // 1.4e-45.
    if (s0 != 0.0f && std::fabs(s0) < 1e-30f) continue;
    ++lines;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet rate {:08X} {:.6g} {:.6g} {:.6g}",
                  kRangeBegin + 4 * i, s0, d1, d2);
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet rate scan done: {} steady words", lines);
  for (auto& s : r.snapshots) s.reset();
}

void transition_report() {
  TransitionScan& t = g.transition;
  t.done = true;
  uint32_t lines = 0;
  for (uint32_t i = 0; i < kWords && lines < kReportLines; ++i) {
    // `largest` is signed, hence the absolute value; the negated comparison would also drop a NaN.
    if (!reported_word(i) || !(std::fabs(t.largest[i]) >= 0.02f)) continue;
    ++lines;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet transition {:08X} {} {:.5g} {:.5g}",
                  kRangeBegin + 4 * i, t.sample_of[i], t.largest[i], as_float(t.copy[i]));
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet transition scan done: {} samples, {} words",
                t.samples, lines);
  t.copy.reset();
  t.largest.reset();
  t.sample_of.reset();
}

bool sweep_word_kept(float m, float t, float u) {
  for (float v : {m, t, u}) {
    if (!std::isfinite(v) || std::fabs(v) > 100000.0f) return false;
  }
  for (float v : {m, u}) {
    if (v != 0.0f && std::fabs(v) < 1e-20f) return false;
  }
  return std::fabs(u - t) + std::fabs(t - m) >= 0.02f;
}

// Compares live memory with both snapshots and writes each kept word's first value and two steps.
// It needs both snapshots filled and frees them at the end; resetting `position` lets the next
// trigger begin a new cycle.
void sweep(const uint8_t* base) {
  HeapScan& h = g.heap;
  h.position = 0;
  ++h.sweeps;
  const char* rate = TickScaleIsHalf() ? "60" : "30";
  const std::filesystem::path folder = seam::DiagnosticsFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path name = folder / fmt::format("anim_sweep_{}_{}.txt", rate, h.sweeps);
  // Without a file the comparison still runs, so the closing log line still gives the count.
  std::FILE* file = std::fopen(name.string().c_str(), "w");
  if (!file) {
    ORUN_LOG_ERROR(CoreLog(), "VELRA native60 jet heap scan: cannot open {}; its lines are lost",
                   name.string());
  }
  uint32_t lines = 0;
  bool capped = false;
  // Advances with every word, kept or not, across region borders; it must follow the packing order
  // used when the snapshots were copied.
  size_t at = 0;
  for (const Native60ScanRegion& r : h.regions) {
    for (uint32_t w = 0; w < r.bytes / 4 && !capped; ++w, ++at) {
      const uint32_t a = h.snapshots[0][at];
      const uint32_t b = h.snapshots[1][at];
      const uint32_t c = guest::load_u32(base, r.address + 4 * w);
      // The snapshots hold raw guest words while c is already in host order, so c is swapped back
      // for the comparison and cast without a swap below.
      if (a == b && b == __builtin_bswap32(c)) continue;
      const float m = as_float(a), t = as_float(b), u = std::bit_cast<float>(c);
      if (!sweep_word_kept(m, t, u)) continue;
      // Tested before writing, so exactly kSweepFileLines lines fit, and the cut is reported only
      // when a further word qualifies.
      if (lines == kSweepFileLines) {
        capped = true;
        break;
      }
      ++lines;
      if (file) {
        const std::string line =
            fmt::format("{:08X} {:.6g} {:.6g} {:.6g}\n", r.address + 4 * w, m, t - m, u - t);
        std::fwrite(line.data(), 1, line.size(), file);
      }
    }
    if (capped) break;
  }
  if (file) std::fclose(file);
  if (capped) {
    ORUN_LOG_WARN(CoreLog(), "VELRA native60 jet heap scan: {} cut at {} lines", name.string(),
                  kSweepFileLines);
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet heap scan done: {} lines -> {}", lines,
                name.string());
  for (auto& s : h.snapshots) s.reset();
}

}  // namespace

// Takes at most one snapshot per call and reports in the call that takes the third.
void Native60JetIntroRateScan(uint8_t* base) {
  if (!active()) return;
  RateScan& r = g.rate;
  if (r.done || !intro_running(base) || r.position == 3) return;
  const int32_t frames = intro_frames(base);
  if (frames < kRateFrames[r.position]) return;
  r.snapshots[r.position] = Native60TryAllocate<uint32_t>(kWords);
  if (!r.snapshots[r.position]) {
    allocation_failed("jet rate scan", uint64_t{kWords} * 4);
    // Frees the snapshots already taken; `done` then keeps the scan from starting over.
    r = RateScan{};
    r.done = true;
    return;
  }
  std::memcpy(r.snapshots[r.position].get(), base + kRangeBegin, size_t{kWords} * 4);
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet rate scan snapshot {} at frames={} engine_frame={}",
                r.position, frames, EngineFrame());
  if (++r.position == 3) rate_report();
}

void Native60JetTransitionScan(uint8_t* base) {
  if (!active()) return;
  TransitionScan& t = g.transition;
  if (t.done) return;
  const int32_t frames = intro_frames(base);
  if (!t.started) {
    // Starts only within the first 9 intro frames, so a scan switched on later does not begin
    // halfway through.
    if (!intro_running(base) || !race_running() || frames > kSampleStep) return;
    t.copy = Native60TryAllocate<uint32_t>(kWords);
    t.largest = Native60TryAllocate<float>(kWords);
    t.sample_of = Native60TryAllocate<uint16_t>(kWords);
    if (!t.copy || !t.largest || !t.sample_of) {
      // Ten bytes per word: four for the copy, four for the change and two for the sample number.
      allocation_failed("jet transition scan", uint64_t{kWords} * 10);
      t = TransitionScan{};
      t.done = true;
      return;
    }
    std::memcpy(t.copy.get(), base + kRangeBegin, size_t{kWords} * 4);
    t.next_frame = kSampleStep;
    t.samples = 0;
    t.started = true;
    // This first copy is only the baseline; changes are measured from the next sample on.
    return;
  }
  if (!intro_running(base)) {
    transition_report();
    return;
  }
  if (frames < t.next_frame) return;
  // Advances from the planned frame and not from the current one, so the grid stays at 9, 18, 27
  // even when a call comes late.
  t.next_frame += kSampleStep;
  ++t.samples;
  const uint32_t* now = reinterpret_cast<const uint32_t*>(base + kRangeBegin);
  for (uint32_t i = 0; i < kWords; ++i) {
    const uint32_t raw = now[i];
    if (raw == t.copy[i]) continue;
    const float old_value = as_float(t.copy[i]);
    const float new_value = as_float(raw);
    // Updated before the filters below, so the next change is measured from the latest sample even
    // if this value was unusable.
    t.copy[i] = raw;
    if (!std::isfinite(old_value) || !std::isfinite(new_value)) continue;
    if (std::fabs(old_value) > 100000.0f || std::fabs(new_value) > 100000.0f) continue;
    const float change = new_value - old_value;
    // The strict comparison keeps the earliest sample when two changes are equally large.
    if (std::fabs(change) > std::fabs(t.largest[i])) {
      t.largest[i] = change;
      t.sample_of[i] = t.samples;
    }
  }
}

// Each trigger does the next step of a cycle: first copy, second copy, sweep. A trigger is either
// the intro reaching the step's frame or a fresh F9 press, which also works outside the intro.
void Native60JetHeapScan(uint8_t* base) {
  if (!active()) return;
  HeapScan& h = g.heap;
  if (h.failed) return;
  const bool down = seam::KeyDown(seam::kKeyF9);
  const bool pressed = down && !h.key_was_down;
  // Must be stored before the early return below, or a release would go unnoticed and the next
  // press would not count.
  h.key_was_down = down;
  const int32_t frames = intro_frames(base);
  const bool automatic = !h.automatic_done && intro_running(base) && race_running() &&
                         frames >= kSweepFrames[h.position];
  if (!automatic && !pressed) return;
  if (h.position == 2) {
    // Only a sweep triggered by the intro ends the automatic cycle; one made by key leaves it
    // available.
    if (automatic) h.automatic_done = true;
    sweep(base);
    return;
  }
  if (h.position == 0) {
    h.regions = Native60WritableRegions(kHeapBegin, kHeapEnd);
    uint64_t bytes = 0;
    // Rounded down to whole words per region, exactly as the copy loop does, so the snapshot size
    // matches what is copied.
    for (const Native60ScanRegion& r : h.regions) bytes += r.bytes / 4 * 4;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet heap scan: {} regions, {} MB", h.regions.size(),
                  bytes / 1048576);
    if (bytes > kMaxSweepBytes) {
      h.position = 0;
      return;
    }
    h.words = bytes / 4;
  }
  auto& snapshot = h.snapshots[h.position];
  snapshot = Native60TryAllocate<uint32_t>(h.words);
  if (!snapshot) {
    allocation_failed("jet heap scan", uint64_t{h.words} * 4);
    // The sweep count outlives the reset because it numbers the output files. `failed` then blocks
    // both triggers until reset_state.
    const uint32_t sweeps = h.sweeps;
    h = HeapScan{};
    h.sweeps = sweeps;
    h.failed = true;
    return;
  }
  size_t at = 0;
  for (const Native60ScanRegion& r : h.regions) {
    std::memcpy(snapshot.get() + at, base + r.address, size_t{r.bytes / 4} * 4);
    at += r.bytes / 4;
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet heap snapshot {} at frames={}", h.position, frames);
  ++h.position;
}

// The scans share only the flags and the guest counters; each keeps its own progress, so one that
// fails or finishes does not stop the others.
void Native60JetIntroScans(uint8_t* base) {
  Native60JetIntroRateScan(base);
  Native60JetTransitionScan(base);
  Native60JetHeapScan(base);
}

}  // namespace velra::native60
