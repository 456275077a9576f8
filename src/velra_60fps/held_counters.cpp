// The held-counter records, the fiber test and note, the frame markers and the
// engine of the held-counter hook rows.
#include "held_counters.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <fmt/format.h>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

// Holds counters around hooked guest routines. held_counter_hook stamps the frame markers a row
// asks for, finds or creates that routine's record and passes it to RunHeldCounterHook. That
// function runs the body alone, or between Begin, which saves the watched words, and End, which
// may write them back. The markers also feed the fiber test, which keeps a routine from being
// slowed twice. The records and the list of logged sites last until reset_state clears them.
std::atomic<uint64_t> minigame_update_marker{~uint64_t{0}};
std::atomic<uint64_t> race_update_marker{~uint64_t{0}};

namespace {

constexpr uint32_t kCurrentFiberSlot = 0x834A34F8;
constexpr uint64_t kHeldReportPeriod = 1800;

struct SeenSites {
  orun::HostMutex mutex;
  std::set<std::string> sites;
};
// Allocated once and never freed, so no destructor at process exit can take the mutex or the set
// away from a hook still running.
SeenSites& seen_sites() {
  static SeenSites* const seen = new SeenSites;
  return *seen;
}

// The records of the row hooks, one per routine, made on its first held call.
struct RowRecord {
  // Eight hex digits and a terminating zero, which the zero initialisation supplies. Both counters
  // below keep a pointer into this array, so a record must stay at one address; the map therefore
  // holds it through a unique_ptr.
  std::array<char, 9> site{};
  Native60HeldCounters<1> one{nullptr, {}};
  Native60HeldCounters<2> two{nullptr, {}};
  bool pair = false;
};
std::map<uint32_t, std::unique_ptr<RowRecord>>& row_records() {
  static auto* const records = new std::map<uint32_t, std::unique_ptr<RowRecord>>;
  return *records;
}

void reset_state() {
  minigame_update_marker.store(~uint64_t{0});
  race_update_marker.store(~uint64_t{0});
  {
    std::lock_guard lock(seen_sites().mutex);
    seen_sites().sites.clear();
  }
  // Destroys the records themselves, so no row hook may be inside its body at this moment: its End
  // would write to a freed record. The map has no lock of its own.
  row_records().clear();
}
const seam::ResetRegistration g_reset{&reset_state};

uint32_t current_slot(const uint8_t* base) { return guest::load_u32(base, kCurrentFiberSlot); }

}  // namespace

void Native60NoteFiberContext(uint8_t* base, const char* site) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  SeenSites& seen = seen_sites();
  try {
    std::lock_guard lock(seen.mutex);
    // The set compares the text of the site, not the pointer; a site already present ends the note
    // here.
    if (!seen.sites.insert(site).second) return;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 fiber context: site={} slot={}", site,
                  static_cast<int32_t>(current_slot(base)));
  } catch (...) {
    // A note that cannot be kept (no memory) is dropped; the hook goes on.
  }
}

bool Native60FiberPacedAt30Hz(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_script_fibers_30hz) || !TickScaleIsHalf()) return false;
  if (!WithinFramesOf(minigame_update_marker.load(std::memory_order_relaxed), 2)) return false;
  // Read unsigned: outside the scheduler's pass the word is past the last slot
  // (24, or -1 as the scheduler leaves it), which is never paced.
  const uint32_t slot = current_slot(base);
  // Leaves 20 of the 24 slots as paced. The -1 reads as 0xFFFFFFFF here and fails the first
  // comparison.
  return slot <= 23 && slot != 0 && slot != 10 && slot != 14 && slot != 15;
}

template <int N>
void Native60HeldCounters<N>::Begin(const uint8_t* base) {
  // There is one set of saved values per record, so each Begin must be followed by its End before
  // the same record begins again.
  for (int i = 0; i < N; ++i) saved[i] = static_cast<int32_t>(guest::load_u32(base, address[i]));
}

template <int N>
void Native60HeldCounters<N>::End(uint8_t* base) {
  const uint8_t old = phase;
  // The phase flips on each call, whether or not a word moved. Starting from 0, the first call
  // holds and the second lets the step stand: a counter at 10 goes to 11 and back to 10, then to
  // 11 for good.
  phase = old ^ 1;
  ++calls;
  if (old == 0) {
    for (int i = 0; i < N; ++i) {
      const uint32_t now = guest::load_u32(base, address[i]);
      // Unsigned subtraction makes a step down, such as 10 to 9, come out as 0xFFFFFFFF and keeps
      // wrap-around defined. A larger move, such as a counter reloaded from 0 to 30, is left as
      // the body wrote it.
      const uint32_t d = now - static_cast<uint32_t>(saved[i]);
      if (d == 1 || d == 0xFFFFFFFFu) {
        guest::store_u32(base, address[i], static_cast<uint32_t>(saved[i]));
        // Counts words, not calls: a record of two words can add 2 in one call.
        ++held;
      }
    }
  }
  if (calls <= 4 || calls % kHeldReportPeriod == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 held counter: site={} calls={} held={} value={}", site,
                  calls, held, static_cast<int32_t>(guest::load_u32(base, address[0])));
  }
}

// The header declares these two instantiations extern, so the member bodies other files link
// against are produced here.
template struct Native60HeldCounters<1>;
template struct Native60HeldCounters<2>;

template <int N>
void RunHeldCounterHook(PPCContext& ctx, uint8_t* base, Native60HeldCounters<N>& record,
                        PPCFunc* body) {
  if (!TickScaleIsHalf()) {
    body(ctx, base);
    return;
  }
  Native60NoteFiberContext(base, record.site);
  // A paced fiber already runs the body every other update; holding as well would cut the counter
  // to a quarter of the update rate. The record's phase and call count stand still meanwhile.
  if (Native60FiberPacedAt30Hz(base)) {
    body(ctx, base);
    return;
  }
  record.Begin(base);
  body(ctx, base);
  record.End(base);
}

template void RunHeldCounterHook<1>(PPCContext&, uint8_t*, Native60HeldCounters<1>&, PPCFunc*);
template void RunHeldCounterHook<2>(PPCContext&, uint8_t*, Native60HeldCounters<2>&, PPCFunc*);

void held_counter_hook(PPCContext& ctx, uint8_t* base, const HeldCounterRow& row, PPCFunc* body) {
  // Stamped before the tick-scale test, so the markers move at any scale, and before the body, so
  // the fiber test made later in this same call already sees the current frame.
  if (row.marker == HeldMarker::minigame_and_race) {
    const uint64_t frame = EngineFrame();
    minigame_update_marker.store(frame, std::memory_order_relaxed);
    race_update_marker.store(frame, std::memory_order_relaxed);
  }
  if (!TickScaleIsHalf()) {
    body(ctx, base);
    return;
  }
  auto& records = row_records();
  auto it = records.find(row.routine);
  // The row's words are read only here. Later calls find the record by routine alone and keep the
  // addresses of the first call.
  if (it == records.end()) {
    auto record = std::make_unique<RowRecord>();
    // format_to_n writes no terminator; the limit of 8 leaves the ninth character zero.
    fmt::format_to_n(record->site.data(), 8, "{:08X}", row.routine);
    record->pair = row.word1 != 0;
    record->one = Native60HeldCounters<1>{record->site.data(), {row.word0}};
    record->two = Native60HeldCounters<2>{record->site.data(), {row.word0, row.word1}};
    it = records.emplace(row.routine, std::move(record)).first;
  }
  RowRecord& r = *it->second;
  if (r.pair) {
    RunHeldCounterHook(ctx, base, r.two, body);
  } else {
    RunHeldCounterHook(ctx, base, r.one, body);
  }
}

bool HeldCounterCountsForTest(uint32_t routine, HeldCounterCounts& out) {
  auto& records = row_records();
  auto it = records.find(routine);
  if (it == records.end()) return false;
  const RowRecord& r = *it->second;
  out = r.pair ? HeldCounterCounts{r.two.phase, r.two.calls, r.two.held}
               : HeldCounterCounts{r.one.phase, r.one.calls, r.one.held};
  return true;
}

}  // namespace velra::native60
