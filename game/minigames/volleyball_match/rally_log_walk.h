// The walk over the rally log that the point, reaction and teamwork code share:
// from the newest contact record back to older ones, each record is accepted,
// passed over or ends the search, by a rule of its player and contact kind.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

enum class RallyStep { kAccept, kPass, kStop };

// The guest address of the first record `rule` accepts, walking at most the
// eight records from the newest (index byte & 7) to older ones modulo 8; 0
// when the rule stops the walk, at an empty record (kind 0xFF) or after eight
// passed records.
template <typename Rule>
uint32_t walk_rally_log(uint8_t* base, Rule&& rule) {
  const uint32_t newest = kContactHistoryIndex(base) & 7u;
  for (uint32_t n = 0; n < 8; ++n) {
    const uint32_t at = kContactHistory + sizeof(VolleyContactHistory) * ((newest - n) & 7u);
    const auto& record = guest::at<VolleyContactHistory>(base, at);
    if (record.action == kEmptyContact) return 0;
    switch (rule(base, at, record)) {
      case RallyStep::kAccept: return at;
      case RallyStep::kStop: return 0;
      case RallyStep::kPass: break;
    }
  }
  return 0;
}

}  // namespace velra::game::volleyball
