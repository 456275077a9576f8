// Lookups in the two action tables by action id. An id of 0xFFFF (none) or
// one past the 978 entries is no action: it has no class, no following
// action and a timing entry of zeros.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

inline bool known_action(uint16_t id) { return id < kActionCount; }

inline uint16_t following_action(uint8_t* base, uint16_t id) {
  if (!known_action(id)) return kNoAction;
  return guest::at<VolleyActionTable>(base, kActionTable + 32u * id).next;
}

inline uint8_t action_class(uint8_t* base, uint16_t id) {
  if (!known_action(id)) return 0;
  return guest::at<VolleyActionTable>(base, kActionTable + 32u * id).action_class;
}

inline VolleyActionTiming action_timing(uint8_t* base, uint16_t id) {
  if (!known_action(id)) return VolleyActionTiming{};
  return guest::at<VolleyActionTiming>(base, kActionTiming + 24u * id);
}

}  // namespace velra::game::volleyball
