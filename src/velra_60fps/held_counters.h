// Held counters: the minigame routines that step a counter by exactly one per
// call are called once per update, twice as often as the game was written for
// at 60 updates a second. A held-counter record watches such a counter and, on
// every other call, takes back a step of +1 or -1 that the body made, so the
// counter advances once per two calls. The frame markers tell later hooks that
// a paced minigame (or the watercraft race) ran lately, and the fiber test
// keeps a hook from slowing a counter whose script fiber the scheduler hook
// already resumes only every other update.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// The engine frame of the latest update of a minigame whose script fibers may
// be paced (all ones: never). Stamped at the entry of the volley phase, race
// event, flag sprint runner and pool-stepping hooks.
extern std::atomic<uint64_t> minigame_update_marker;
// The engine frame of the latest call of the watercraft race-event update.
extern std::atomic<uint64_t> race_update_marker;

// With velra_native60_counter_scan on, logs once per distinct site the script
// fiber slot (guest 0x834A34F8) that ran it first.
void Native60NoteFiberContext(uint8_t* base, const char* site);

// True when the scheduler hook paces the script fiber running now: script
// fibers at 30 Hz on, the tick scale 0.5, a minigame update at most 2 engine
// frames back and the current slot one of the paced ones (0 to 23, not the
// system slots 0, 10, 14 and 15).
bool Native60FiberPacedAt30Hz(uint8_t* base);

// Watches N (1 or 2) big-endian words of one hooked routine; a static record
// per site, living for the process.
template <int N>
struct Native60HeldCounters {
  static_assert(N == 1 || N == 2);
  const char* site;  // the routine's guest address in eight upper-case hex digits
  std::array<uint32_t, N> address;
  std::array<int32_t, N> saved{};
  uint8_t phase = 0;
  uint64_t calls = 0;
  uint64_t held = 0;

  // Saves the watched words before the body.
  void Begin(const uint8_t* base);
  // After the body: on every other call restores each word the body moved by
  // exactly +1 or -1; reports the first four calls and every 1,800th.
  void End(uint8_t* base);
  // Back to the start (tests).
  void Reset() {
    saved = {};
    phase = 0;
    calls = 0;
    held = 0;
  }
};

extern template struct Native60HeldCounters<1>;
extern template struct Native60HeldCounters<2>;

// The standard held-counter hook around `body`: at the tick scale 0.5 it notes
// the fiber context and, unless the fiber is paced already, holds the record's
// words across the body. Any other tick scale calls the body alone.
template <int N>
void RunHeldCounterHook(PPCContext& ctx, uint8_t* base, Native60HeldCounters<N>& record,
                        PPCFunc* body);

// ---- The held-counter hooks written from data rows ----

// What a hook stamps at its entry, before anything else.
enum class HeldMarker : uint8_t {
  none,
  // The race-event update: engine frame into both markers.
  minigame_and_race,
};

struct HeldCounterRow {
  uint32_t routine = 0;  // the hooked routine; its site name
  uint32_t word0 = 0;
  uint32_t word1 = 0;  // 0: a record of one word
  HeldMarker marker = HeldMarker::none;
};

// Engine of the rows: each routine keeps one record of its own.
void held_counter_hook(PPCContext& ctx, uint8_t* base, const HeldCounterRow& row, PPCFunc* body);

// The counts of the record a row's hook keeps; nothing before its first held
// call (tests).
struct HeldCounterCounts {
  uint8_t phase = 0;
  uint64_t calls = 0;
  uint64_t held = 0;
};
bool HeldCounterCountsForTest(uint32_t routine, HeldCounterCounts& out);

}  // namespace velra::native60
