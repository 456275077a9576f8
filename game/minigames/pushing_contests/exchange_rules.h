// The rules by which the pushing contest's exchange resolution settles a
// simultaneous exchange and records the bout result, on the outcome codes of
// both attacks (k: contestant 1 attacking, m: contestant 0 attacking).
#pragma once

#include <cstdint>

#include "minigames/pushing_contests/push_contest.h"

namespace velra::game::push_contest {

constexpr int32_t kOutcomeFall = 4;            // ends the bout, a decisive fall
constexpr int32_t kOutcomePushOff = 5;         // ends the bout
constexpr uint32_t kGirlWeights = 0x82AC0704;  // u32 per girl index

// Two falls go by the girls' weights (the lighter one's is softened to 2,
// contestant 0's on equal weights); otherwise a push-off of m, else of k,
// softens the other code (3 to 1, 4 to 2).
void settle_simultaneous(const uint8_t* base, int32_t& k, int32_t& m);

// Out word and decisive-fall flag: k's fall or push-off puts contestant 0
// out, then m's puts contestant 1 out (so m's is the one that stands).
void record_bout_result(PushContestState& contest, int32_t k, int32_t m);

}  // namespace velra::game::push_contest
