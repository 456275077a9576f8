// The spike scan of relax scenes: every writable guest word copied into a
// ring of three snapshots each update; a word spikes when the middle copy,
// read as a float, stands far from both neighbours while they agree. The
// report lists the words that spiked repeatedly but not on most updates (a
// word flipping every update is ordinary animation).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "diagnostic_storage.h"
#include "memory_scans.h"
#include "native60_common.h"
#include "seam.h"
#include "spike_trace.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kScreenManager = 0x834BCFE0;
constexpr int8_t kRelaxScreen = 7;
constexpr uint32_t kWalkBegin = 0x40000000;
constexpr uint32_t kWalkEnd = 0xA0000000;
constexpr uint32_t kStacksBegin = 0x70000000;
constexpr uint32_t kStacksEnd = 0x80000000;
// Limit on one snapshot (1 GiB). The ring holds three, so the scan may ask for three times this,
// plus half as much again for the 16-bit counts.
constexpr uint64_t kMaxBytes = 0x40000000;
constexpr uint32_t kReportInterval = 600;
constexpr uint32_t kLeastUpdates = 30;
constexpr size_t kReportedWords = 250;

struct Region {
  uint32_t address;
  uint32_t words;
  uint32_t first;  // index of its first word in the snapshots
};

// A failed allocation sets failed, which keeps the scan off. scene_updates counts the snapshots
// taken since the relax scene began, counted only those that could be compared, and at is the ring
// slot of the newest snapshot.
struct State {
  bool failed = false;
  std::vector<Region> regions;
  size_t words = 0;
  std::unique_ptr<uint32_t[]> ring[3];
  std::unique_ptr<uint16_t[]> spikes;
  uint32_t at = 0;
  uint32_t scene_updates = 0;
  uint32_t counted = 0;
  uint32_t reports = 0;
};
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

// Runs on the first update of each relax scene. The old buffers are released before new ones are
// requested, so two sets are never held together. Returns false only when an allocation fails; a
// walk above the limit leaves an empty region list and zero words.
bool build_regions() {
  g.regions.clear();
  g.words = 0;
  uint64_t bytes = 0;
  for (const Native60ScanRegion& r :
       Native60WritableRegions(kWalkBegin, kWalkEnd, kStacksBegin, kStacksEnd)) {
    g.regions.push_back({r.address, r.bytes / 4, static_cast<uint32_t>(bytes / 4)});
    // Rounded down to whole words so that first stays a gapless index: a region of 10 bytes takes
    // two words and moves the next region on by 8 bytes.
    bytes += r.bytes / 4 * 4;
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA spike scan: {} regions, {} MB", g.regions.size(),
                bytes / 1048576);
  if (bytes > kMaxBytes) {
    g.regions.clear();
    bytes = 0;
  }
  g.words = bytes / 4;
  for (auto& r : g.ring) r.reset();
  g.spikes.reset();
  bool ok = true;
  for (auto& r : g.ring) {
    r = Native60TryAllocate<uint32_t>(g.words);
    ok = ok && r;
  }
  g.spikes = Native60TryAllocate<uint16_t>(g.words);
  if (ok && g.spikes) return true;
  // Frees whatever was allocated before the failure. The flag has to be set afterwards, because
  // the fresh state clears it.
  g = State{};
  g.failed = true;
  ORUN_LOG_ERROR(CoreLog(),
                 "VELRA spike scan: cannot allocate {} MB of snapshots; the scan "
                 "stays off",
                 bytes * 3 / 1048576);
  return false;
}

void report() {
  if (g.counted < kLeastUpdates) return;
  struct Hit {
    uint32_t address;
    uint16_t spikes;
    float now;
  };
  std::vector<Hit> hits;
  const uint32_t* now = g.ring[g.at].get();
  for (const Region& r : g.regions) {
    for (uint32_t w = 0; w < r.words; ++w) {
      const uint16_t s = g.spikes[r.first + w];
      // With 600 comparisons, a word with 3 to 200 spikes is listed and one with 201 is dropped.
      if (s < 3 || 3 * uint64_t{s} > g.counted) continue;
      hits.push_back(
          {r.address + 4 * w, s, std::bit_cast<float>(__builtin_bswap32(now[r.first + w]))});
    }
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.spikes > b.spikes; });
  ORUN_LOG_INFO(CoreLog(), "VELRA spike scan: report {} updates={} words_with_spikes={}",
                ++g.reports, g.counted, hits.size());
  for (size_t k = 0; k < hits.size() && k < kReportedWords; ++k) {
    ORUN_LOG_INFO(CoreLog(), "VELRA spike scan: addr={:08X} spikes={} now={}", hits[k].address,
                  hits[k].spikes, hits[k].now);
  }
}

bool finite(float v) { return std::isfinite(v); }

// Judges the middle snapshot, so a spike is counted one update after it happened. With at = 0, the
// middle copy is slot 2 and the oldest slot 1.
void compare() {
  const uint32_t* cur = g.ring[g.at].get();
  const uint32_t* prev = g.ring[(g.at + 2) % 3].get();
  const uint32_t* old = g.ring[(g.at + 1) % 3].get();
  uint16_t* spikes = g.spikes.get();
  for (size_t i = 0; i < g.words; ++i) {
    if (prev[i] == old[i] || prev[i] == cur[i]) continue;
    const float p = std::bit_cast<float>(__builtin_bswap32(prev[i]));
    const float o = std::bit_cast<float>(__builtin_bswap32(old[i]));
    const float c = std::bit_cast<float>(__builtin_bswap32(cur[i]));
    if (!finite(p) || !finite(c) || !finite(o)) continue;
    const float u = std::max({std::fabs(o), std::fabs(c), 0.001f});
    if (u > 10000.0f) continue;
    const float w = std::min(std::fabs(p - c), std::fabs(p - o));
    // For old 1.0, middle 3.0 and new 1.1, w is 1.9: above 0.325, and a tenth of it exceeds the
    // 0.1 between the neighbours, so it counts. With new 1.2, 0.18 falls short of 0.2. The count
    // stops at 0xFFFF instead of wrapping to zero.
    if (w > 0.25f * u + 0.05f && 0.1f * w > std::fabs(o - c) && spikes[i] != 0xFFFF) ++spikes[i];
  }
}

}  // namespace

// The probe runs first, so the trace shows a word the probe has just written. Both run whether or
// not the scan is on.
void ScanSpikes(uint8_t* base) {
  GirlProbe(base);
  TraceSpikes(base);
  if (!VELRA_FLAG(velra_spike_scan) || g.failed) return;
  if (static_cast<int8_t>(guest::load_u8(base, kScreenManager)) != kRelaxScreen) {
    // Leaving the scene reports what was gathered; the zeroed count makes the next entry rebuild
    // the regions and buffers.
    if (g.scene_updates != 0) report();
    g.scene_updates = 0;
    g.counted = 0;
    return;
  }
  if (g.scene_updates == 0 && !build_regions()) return;
  g.at = (g.at + 1) % 3;
  uint32_t* snapshot = g.ring[g.at].get();
  for (const Region& r : g.regions)
    std::memcpy(snapshot + r.first, base + r.address, size_t{r.words} * 4);
  // The first two updates only fill the ring, since a comparison needs three snapshots. Spike
  // counts are not cleared by the periodic report, so each one covers the scene so far.
  if (++g.scene_updates < 3) return;
  ++g.counted;
  compare();
  if (g.counted % kReportInterval == 0) report();
}

void Native60MemoryScans(uint8_t* base) {
  ScanNative60Counters(base, CurrentCameraMode(base), guest::load_u32(base, 0x839BC4B8));
  ScanSpikes(base);
}

}  // namespace velra::native60
