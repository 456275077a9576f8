// What the minigame pacing hooks share: the frame markers of the paced
// minigames, the test that a script fiber is already resumed at 30 Hz, the
// once-per-site note of the fiber that ran a hooked function, and the held
// counters that undo every other single step of a watched guest word.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Engine frames of the latest update of a minigame whose script fibers may be
// paced, and of the latest watercraft race-event update; all ones: never.
// Plain process-wide values of the guest main thread.
extern uint64_t minigame_update_marker;
extern uint64_t race_update_marker;

// With velra_native60_counter_scan on: logs, once per distinct site for the
// life of the process, the script-fiber slot that was running it.
void Native60NoteFiberContext(uint8_t* base, const char* site);

// Whether the running script fiber is already resumed only every other update
// by the scheduler's pacing, so that a hook must not slow its counter again:
// velra_native60_script_fibers_30hz on, the tick scale 0.5, a minigame update
// at most 2 engine frames back and a current slot of 0..23 other than the
// system slots 0, 10, 14 and 15.
bool Native60FiberPacedAt30Hz(uint8_t* base);

// One record per hooked function: Begin saves the watched words, End (after
// the body) writes back a change of exactly +1 or -1 on every other call, so
// the counter advances once per two calls.
template <int N>
struct Native60HeldCounters {
  const char* site;
  uint32_t address[N];
  int32_t saved[N] = {};
  uint8_t phase = 0;
  uint64_t calls = 0;
  uint64_t held = 0;

  void Begin(const uint8_t* base);
  void End(uint8_t* base);
  void Reset() {
    phase = 0;
    calls = 0;
    held = 0;
  }
};

extern template struct Native60HeldCounters<1>;
extern template struct Native60HeldCounters<2>;

// The standard held-counter form around `body`: at a tick scale of 0.5 notes
// the fiber context and, unless the fiber is paced already, holds the record's
// words across the body. Returns whether it held.
template <int N>
bool RunHeldCounterBody(PPCContext& ctx, uint8_t* base, Native60HeldCounters<N>& record,
                        PPCFunc* body);

}  // namespace velra::native60
