// The pushing contest and the tug of war at the 30-Hz pace, for the hooks and
// their tests: each wraps `body` (the translated update) in the function's
// write-attribution scope.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// The contest update of the record r3: single steps of its twelve counters
// held on every other update, and the state timeline with the counter scan.
void PaceContestUpdate(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// The tug of war computer step of player r3 (low byte): runs on every other
// call per player, the first call skipped.
void PaceTugOfWarCpu(PPCContext& ctx, uint8_t* base, PPCFunc* body);

}  // namespace velra::native60
