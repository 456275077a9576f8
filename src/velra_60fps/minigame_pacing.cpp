// The minigame frame markers, the 30-Hz fiber test, the fiber-context note and
// the held counters.
#include "minigame_pacing.h"

#include <mutex>
#include <set>
#include <string>

#include "native60_common.h"
#include "ppc/ppc_memory.h"
#include "seam.h"

namespace velra::native60 {

uint64_t minigame_update_marker = ~uint64_t{0};
uint64_t race_update_marker = ~uint64_t{0};

namespace {

constexpr uint32_t kCurrentFiberSlot = 0x834A34F8;

struct SeenSites {
  std::mutex mutex;
  std::set<std::string> sites;
};
SeenSites& seen_sites() {
  static SeenSites seen;
  return seen;
}

void reset_state() {
  minigame_update_marker = ~uint64_t{0};
  race_update_marker = ~uint64_t{0};
  SeenSites& seen = seen_sites();
  std::lock_guard lock(seen.mutex);
  seen.sites.clear();
}
const seam::ResetRegistration g_reset{&reset_state};

int32_t current_fiber_slot(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kCurrentFiberSlot));
}

}  // namespace

void Native60NoteFiberContext(uint8_t* base, const char* site) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  SeenSites& seen = seen_sites();
  std::lock_guard lock(seen.mutex);
  if (!seen.sites.insert(site).second) return;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 fiber context: site={} slot={}", site,
                current_fiber_slot(base));
}

bool Native60FiberPacedAt30Hz(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_script_fibers_30hz) || !TickScaleIsHalf()) return false;
  if (!WithinFramesOf(minigame_update_marker, 2)) return false;
  const int32_t slot = current_fiber_slot(base);
  return slot >= 0 && slot <= 23 && slot != 0 && slot != 10 && slot != 14 && slot != 15;
}

template <int N>
void Native60HeldCounters<N>::Begin(const uint8_t* base) {
  for (int i = 0; i < N; ++i) saved[i] = static_cast<int32_t>(guest::load_u32(base, address[i]));
}

template <int N>
void Native60HeldCounters<N>::End(uint8_t* base) {
  const uint8_t old = phase;
  phase = old ^ 1;
  ++calls;
  if (old == 0) {
    for (int i = 0; i < N; ++i) {
      const uint32_t d = guest::load_u32(base, address[i]) - static_cast<uint32_t>(saved[i]);
      if (d == 1 || d == 0xFFFFFFFFu) {
        guest::store_u32(base, address[i], static_cast<uint32_t>(saved[i]));
        ++held;
      }
    }
  }
  if (calls <= 4 || calls % 1800 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 held counter: site={} calls={} held={} value={}", site,
                  calls, held, static_cast<int32_t>(guest::load_u32(base, address[0])));
  }
}

template struct Native60HeldCounters<1>;
template struct Native60HeldCounters<2>;

template <int N>
bool RunHeldCounterBody(PPCContext& ctx, uint8_t* base, Native60HeldCounters<N>& record,
                        PPCFunc* body) {
  bool hold = false;
  if (TickScaleIsHalf()) {
    Native60NoteFiberContext(base, record.site);
    hold = !Native60FiberPacedAt30Hz(base);
  }
  if (hold) record.Begin(base);
  body(ctx, base);
  if (hold) record.End(base);
  return hold;
}

template bool RunHeldCounterBody<1>(PPCContext&, uint8_t*, Native60HeldCounters<1>&, PPCFunc*);
template bool RunHeldCounterBody<2>(PPCContext&, uint8_t*, Native60HeldCounters<2>&, PPCFunc*);

}  // namespace velra::native60
