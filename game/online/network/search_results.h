// The found sessions once their probes are in: the rating that drops the
// unusable ones and the stable sort that puts the preferred session first.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::online {

// The matchmaking step's work in state 71 for the Matchmaker at `matchmaker`:
// nothing while the probe block still has pending probes; otherwise drops
// the results the rating rejects, sorts the rest and changes the state with
// code 0 (also when no result is left). Returns false while it waits.
bool finish_search_results(PPCContext& ctx, uint8_t* base, uint32_t matchmaker);

// The ordering rule of two found sessions: true when the record at `a` comes
// before the one at `b`.
bool search_result_before(const uint8_t* base, uint32_t a, uint32_t b);

}  // namespace velra::game::online
