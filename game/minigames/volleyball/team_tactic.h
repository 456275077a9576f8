// Shared reads of the team tactic routines: the tactic record, the contact
// mark of a player's current action and the plan action list.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

constexpr uint32_t kPlanActions = 0x82B1D680;  // 70 entries {action, replacement}
constexpr uint32_t kPlanActionCount = 70;
constexpr uint8_t kNoPlannedPlayer = 255;

// The contact mark of action `id`; an id past the timing table (0xFFFF
// among them) is no action and has none.
inline uint16_t contact_mark(const uint8_t* base, uint16_t id) {
  if (id >= kActionCount) return 0;
  return guest::load_u16(base, kActionTiming + sizeof(VolleyActionTiming) * id +
                                   offsetof(VolleyActionTiming, contact_mark));
}

// Whether `id` is the replacement action of an entry of the plan action list.
inline bool is_plan_action(const uint8_t* base, uint16_t id) {
  for (uint32_t i = 0; i < kPlanActionCount; ++i) {
    if (guest::load_u16(base, kPlanActions + 4 * i + 2) == id) return true;
  }
  return false;
}

}  // namespace velra::game::volleyball
