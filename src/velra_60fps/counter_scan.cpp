// The counter scan: a copy of the static data (guest 0x83300000 to
// 0x83CFFFFF) every update, compared with the update before, word by word.
// Per segment (updates of one camera mode and slot index, at most 600) it
// counts each word's unit steps, lane ticks and changes and, when the segment
// ends, logs the words that count once per update, the short counters that
// tick in one lane and the runs of words that change on about every other
// update.
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "diagnostic_storage.h"
#include "memory_scans.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kRangeBegin = 0x83300000;
constexpr uint32_t kWords = 0x280000;
constexpr uint32_t kSegmentUpdates = 600;
constexpr uint32_t kShortestReported = 44;
constexpr uint32_t kReportedSegments = 300;
constexpr uint32_t kCounterLines = 160;
constexpr uint32_t kShortCounterLines = 200;
constexpr uint32_t kRunLines = 40;
constexpr uint32_t kRunGap = 4;
constexpr uint32_t kNone = 0xFFFFFFFF;

const char* const kKindNames[] = {"none", "u32", "hi16", "byte2", "byte0", "float"};

struct State {
  bool allocated = false;
  bool failed = false;
  std::unique_ptr<uint32_t[]> cur, prev;
  std::unique_ptr<uint16_t[]> counts[6];
  std::unique_ptr<uint8_t[]> kind, last_changed;
  int64_t start_ns = 0;
  bool valid = false;
  uint32_t mode = kNone, index = kNone;
  uint32_t updates = 0;
  double segment_start = 0.0;
  uint32_t segment = 0;
};
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

bool allocate() {
  g.cur = Native60TryAllocate<uint32_t>(kWords);
  g.prev = Native60TryAllocate<uint32_t>(kWords);
  bool ok = g.cur && g.prev;
  for (auto& c : g.counts) {
    c = Native60TryAllocate<uint16_t>(kWords);
    ok = ok && c;
  }
  g.kind = Native60TryAllocate<uint8_t>(kWords);
  g.last_changed = Native60TryAllocate<uint8_t>(kWords);
  ok = ok && g.kind && g.last_changed;
  if (!ok) {
    g = State{};
    g.failed = true;
    ORUN_LOG_ERROR(CoreLog(),
                   "VELRA native60 counter scan: cannot allocate its 55 MB of arrays; the scan "
                   "stays off");
  }
  return ok;
}

Native60CounterStats stats() {
  return {g.counts[0].get(), g.counts[1].get(), g.counts[2].get(), g.counts[3].get(),
          g.counts[4].get(), g.counts[5].get(), g.kind.get(),      g.last_changed.get()};
}

void clear_counts() {
  for (auto& c : g.counts) std::memset(c.get(), 0, kWords * sizeof(uint16_t));
}

uint32_t value(uint32_t i) { return __builtin_bswap32(g.cur[i]); }
float float_value(uint32_t i) { return std::bit_cast<float>(value(i)); }

void report_segment(double now) {
  const Native60CounterStats s = stats();
  const uint32_t u = g.updates;
  const uint32_t t = 4 * u / 5;
  const std::string head = fmt::format("seg={} t={:.1f}-{:.1f}s mode={} index={} updates={}",
                                       g.segment, g.segment_start, now, g.mode, g.index, u);
  uint32_t lines = 0;
  for (uint32_t i = 0; i < kWords && lines < kCounterLines; ++i) {
    const bool as_int = s.int_hits[i] >= t;
    if (!as_int && s.float_hits[i] < t) continue;
    ++lines;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 counter: {} addr={:08X} kind={} hits={} half={} value={}", head,
                  kRangeBegin + 4 * i, as_int ? "int" : "float",
                  as_int ? s.int_hits[i] : s.float_hits[i], s.half_hits[i],
                  as_int ? fmt::format("{}", static_cast<int32_t>(value(i)))
                         : fmt::format("{:f}", float_value(i)));
  }
  lines = 0;
  for (uint32_t i = 0; i < kWords && lines < kShortCounterLines; ++i) {
    const uint32_t changes = s.changes[i];
    if (changes < 12 || 10 * uint32_t{s.ticks[i]} < 9 * changes) continue;
    if (s.int_hits[i] >= t || s.float_hits[i] >= t) continue;
    ++lines;
    const uint8_t kind = s.kind[i];
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 short counter: {} addr={:08X} kind={} ticks={} changes={} "
                  "raw={:08X}",
                  head, kRangeBegin + 4 * i, kind < 6 ? kKindNames[kind] : "none", s.ticks[i],
                  changes, value(i));
  }
  // Runs of words that change on about every other update: a run grows over
  // alternating words and closes after a gap of four words.
  uint32_t runs = 0;
  uint32_t run_words = 0, run_start = 0, last = 0;
  const auto report_run = [&](uint32_t end) {
    if (run_words != 0 && runs < kRunLines) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 alternating: {} range={:08X}-{:08X} words={} changes={} "
                    "alternations={} first_float={}",
                    head, kRangeBegin + 4 * run_start, kRangeBegin + 4 * end, run_words,
                    s.changes[run_start], s.alternations[run_start], float_value(run_start));
      ++runs;
    }
    run_words = 0;
  };
  for (uint32_t i = 0; i < kWords; ++i) {
    const uint32_t changes = s.changes[i];
    const bool alternating = 20 * changes >= 7 * u && 20 * changes <= 13 * u &&
                             5 * uint32_t{s.alternations[i]} >= 4 * u &&
                             2 * uint32_t{s.ticks[i]} < changes;
    if (alternating) {
      if (run_words == 0) run_start = i;
      ++run_words;
      last = i;
    } else if (run_words != 0 && i - last == kRunGap) {
      report_run(last + 1);
    }
  }
  report_run(last + 1);
}

}  // namespace

void Native60CounterPass(const uint32_t* cur, const uint32_t* prev, uint32_t words,
                         const Native60CounterStats& s) {
  for (uint32_t i = 0; i < words; ++i) {
    const uint8_t changed = cur[i] != prev[i];
    if (changed != s.last_changed[i]) {
      if (s.alternations[i] != 0xFFFF) ++s.alternations[i];
      s.last_changed[i] = changed;
    }
    if (!changed) continue;
    const uint32_t c = __builtin_bswap32(cur[i]);
    const uint32_t p = __builtin_bswap32(prev[i]);
    const uint32_t d = c - p;
    if (d == 1 || d == 0xFFFFFFFF) ++s.int_hits[i];
    const float f = std::bit_cast<float>(c) - std::bit_cast<float>(p);
    const bool unit_float = f == 1.0f || f == -1.0f;
    if (unit_float) {
      ++s.float_hits[i];
    } else if (f == 0.5f || f == -0.5f) {
      ++s.half_hits[i];
    }
    if (s.changes[i] != 0xFFFF) ++s.changes[i];
    uint8_t kind = 0;
    if (d == 1 || d == 0xFFFFFFFF) {
      kind = 1;
    } else if (d == 0x10000 || d == 0xFFFF0000) {
      kind = 2;
    } else if (d == 0x100 || d == 0xFFFFFF00) {
      kind = 3;
    } else if (d == 0x1000000 || d == 0xFF000000) {
      kind = 4;
    } else if (unit_float) {
      kind = 5;
    }
    if (kind != 0 && s.ticks[i] != 0xFFFF) {
      ++s.ticks[i];
      s.kind[i] = kind;
    }
  }
}

void ScanNative60Counters(uint8_t* base, uint32_t mode, uint32_t index) {
  if (!VELRA_FLAG(velra_native60_counter_scan) || g.failed) return;
  if (!g.allocated) {
    if (!allocate()) return;
    g.allocated = true;
    g.start_ns = seam::SteadyNanoseconds();
  }
  const double now = static_cast<double>(seam::SteadyNanoseconds() - g.start_ns) / 1e9;
  std::memcpy(g.cur.get(), base + kRangeBegin, size_t{kWords} * 4);

  if (mode != g.mode || index != g.index || g.updates >= kSegmentUpdates) {
    if (g.updates > kShortestReported && ++g.segment <= kReportedSegments) report_segment(now);
    clear_counts();
    g.mode = mode;
    g.index = index;
    g.updates = 0;
    g.segment_start = now;
  }
  if (g.valid) {
    ++g.updates;
    Native60CounterPass(g.cur.get(), g.prev.get(), kWords, stats());
  }
  g.valid = true;
  std::swap(g.cur, g.prev);
}

}  // namespace velra::native60
