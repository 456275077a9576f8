// The counter scan: a copy of the static data (guest 0x83300000 to
// 0x83CFFFFF) every update, compared with the update before, word by word.
// Per segment (updates of one camera mode and slot index, at most 600) it
// counts each word's unit steps, lane ticks and changes and, when the segment
// ends, logs the words that count once per update, the short counters that
// tick in one lane and the runs of words that change on about every other
// update.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  std::unique_ptr<Native60WordCounts[]> counts;
  std::unique_ptr<uint64_t[]> last_changed;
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
  g.counts = Native60TryAllocate<Native60WordCounts>(kWords);
  g.last_changed = Native60TryAllocate<uint64_t>(kWords / 64);
  const bool ok = g.cur && g.prev && g.counts && g.last_changed;
  if (!ok) {
    g = State{};
    g.failed = true;
    ORUN_LOG_ERROR(CoreLog(),
                   "VELRA native60 counter scan: cannot allocate its 55 MB of arrays; the scan "
                   "stays off");
  }
  return ok;
}

// The counts start again; each word's last tick kind and changed state stay.
void clear_counts() {
  constexpr uint64_t kKindBits = uint64_t{7} << Native60WordCounts::kKindShift;
  for (uint32_t i = 0; i < kWords; ++i) g.counts[i].bits &= kKindBits;
}

uint32_t value(uint32_t i) { return __builtin_bswap32(g.cur[i]); }
float float_value(uint32_t i) { return std::bit_cast<float>(value(i)); }

void report_segment(double now) {
  using W = Native60WordCounts;
  const Native60WordCounts* s = g.counts.get();
  const uint32_t u = g.updates;
  const uint32_t t = 4 * u / 5;
  const std::string head = fmt::format("seg={} t={:.1f}-{:.1f}s mode={} index={} updates={}",
                                       g.segment, g.segment_start, now, g.mode, g.index, u);
  uint32_t lines = 0;
  for (uint32_t i = 0; i < kWords && lines < kCounterLines; ++i) {
    const bool as_int = s[i].get(W::kIntHits) >= t;
    if (!as_int && s[i].get(W::kFloatHits) < t) continue;
    ++lines;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 counter: {} addr={:08X} kind={} hits={} half={} value={}", head,
                  kRangeBegin + 4 * i, as_int ? "int" : "float",
                  as_int ? s[i].get(W::kIntHits) : s[i].get(W::kFloatHits), s[i].get(W::kHalfHits),
                  as_int ? fmt::format("{}", static_cast<int32_t>(value(i)))
                         : fmt::format("{:f}", float_value(i)));
  }
  lines = 0;
  for (uint32_t i = 0; i < kWords && lines < kShortCounterLines; ++i) {
    const uint32_t changes = s[i].get(W::kChanges);
    if (changes < 12 || 10 * s[i].get(W::kTicks) < 9 * changes) continue;
    if (s[i].get(W::kIntHits) >= t || s[i].get(W::kFloatHits) >= t) continue;
    ++lines;
    const uint8_t kind = s[i].kind();
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 short counter: {} addr={:08X} kind={} ticks={} changes={} "
                  "raw={:08X}",
                  head, kRangeBegin + 4 * i, kind < 6 ? kKindNames[kind] : "none",
                  s[i].get(W::kTicks), changes, value(i));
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
                    s[run_start].get(W::kChanges), s[run_start].get(W::kAlternations),
                    float_value(run_start));
      ++runs;
    }
    run_words = 0;
  };
  for (uint32_t i = 0; i < kWords; ++i) {
    const uint32_t changes = s[i].get(W::kChanges);
    const bool alternating = 20 * changes >= 7 * u && 20 * changes <= 13 * u &&
                             5 * s[i].get(W::kAlternations) >= 4 * u &&
                             2 * s[i].get(W::kTicks) < changes;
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

// Bit j set when word j differs.
uint64_t changed_mask(const uint32_t* c, const uint32_t* p, uint32_t n) {
  uint64_t mask = 0;
  for (uint32_t j = 0; j < n; ++j) mask |= uint64_t{c[j] != p[j]} << j;
  return mask;
}
uint64_t changed_mask64(const uint32_t* c, const uint32_t* p) {
#if defined(__SSE2__)
  uint64_t mask = 0;
  for (uint32_t j = 0; j < 64; j += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
    const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)));
    mask |= uint64_t(~equal & 0xF) << j;
  }
  return mask;
#else
  return changed_mask(c, p, 64);
#endif
}

}  // namespace

void Native60CounterPass(const uint32_t* cur, const uint32_t* prev, uint32_t words,
                         Native60WordCounts* counts, uint64_t* last_changed) {
  using W = Native60WordCounts;
  // 64 words at a time: a bit mask of the changed words, compared with the
  // previous update's, so that unchanged stretches cost a few compares.
  for (uint32_t chunk = 0; chunk * 64 < words; ++chunk) {
    const uint32_t first = chunk * 64;
    const uint32_t n = std::min<uint32_t>(64, words - first);
    const uint32_t* c = cur + first;
    const uint32_t* p = prev + first;
    // The counts of a chunk a few ahead, which the scan's scattered stores
    // would otherwise wait for.
    if (first + 4 * 64 + 64 <= words) {
      const auto* ahead = reinterpret_cast<const char*>(counts + first + 4 * 64);
      for (uint32_t line = 0; line < 64 * sizeof(Native60WordCounts); line += 64)
        __builtin_prefetch(ahead + line, 1);
    }
    uint64_t mask = n == 64 ? changed_mask64(c, p) : changed_mask(c, p, n);
    for (uint64_t flips = mask ^ last_changed[chunk]; flips != 0; flips &= flips - 1) {
      uint64_t& b = counts[first + std::countr_zero(flips)].bits;
      if ((b >> W::kAlternations & W::kCountMask) != W::kCountMask)
        b += uint64_t{1} << W::kAlternations;
    }
    last_changed[chunk] = mask;
    for (; mask != 0; mask &= mask - 1) {
      const uint32_t i = first + std::countr_zero(mask);
      uint64_t b = counts[i].bits;
      // Every count but the alternations is at most the changes.
      if ((b >> W::kChanges & W::kCountMask) == W::kCountMask) continue;
      const uint32_t now = __builtin_bswap32(cur[i]);
      const uint32_t before = __builtin_bswap32(prev[i]);
      const uint32_t d = now - before;
      const bool unit_int = d == 1 || d == 0xFFFFFFFF;
      const float f = std::bit_cast<float>(now) - std::bit_cast<float>(before);
      const bool unit_float = f == 1.0f || f == -1.0f;
      const bool half = !unit_float && (f == 0.5f || f == -0.5f);
      uint64_t add = uint64_t{unit_int} << W::kIntHits | uint64_t{unit_float} << W::kFloatHits |
                     uint64_t{half} << W::kHalfHits | uint64_t{1} << W::kChanges;
      uint64_t kind = 0;
      if (unit_int) {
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
      if (kind != 0) {
        add += uint64_t{1} << W::kTicks;
        b = (b & ~(uint64_t{7} << W::kKindShift)) | kind << W::kKindShift;
      }
      counts[i].bits = b + add;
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
    Native60CounterPass(g.cur.get(), g.prev.get(), kWords, g.counts.get(), g.last_changed.get());
  }
  g.valid = true;
  std::swap(g.cur, g.prev);
}

}  // namespace velra::native60
