// The watercraft race at the 30-Hz pace in a 60-Hz loop: the pacing hooks of
// the racers, the race state, the riders and the pole frames, and the intro
// bisect, a diagnostic that runs one chosen group of race-loop functions on
// every other engine frame of the intro.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// Whether a member of intro bisect group `group` skips its body now:
// velra_native60_intro_bisect selects the group, 60-Hz mode, the race marker
// at most two frames back, the race intro (race-state record 0 in state 0)
// and an odd engine frame.
bool IntroBisectSkips(uint8_t* base, int32_t group);

// A race-loop function of an intro bisect group, hooked from a data row.
struct IntroBisectRow {
  int32_t group = 0;
};

// Engine of those hooks: the body runs unless the group skips it now.
void skip_on_bisect_frames(PPCContext& ctx, uint8_t* base, const IntroBisectRow& row,
                           PPCFunc* body);

}  // namespace velra::native60
