// The part of the day and the scheduled-event test that the placement, the
// relation levels and the per-slot update share.
#pragma once

#include <cstdint>

#include "vacation/vacation_menus/girl_profile.h"

namespace velra::game::vacation {

// The time slot's part of the day by a truncating division: 3 is the night,
// and a negative slot (255, before a vacation) gives a negative remainder.
inline int32_t part_of_day(uint8_t* base) { return items::kTimeSlot(base) % 4; }

// The time slot as a signed value.
inline int32_t time_slot(uint8_t* base) { return items::kTimeSlot(base); }

// True while the scheduled event (key, screen) is still to come
// (sub_826CC098 answers -1 when there is none or it is done).
inline bool event_pending(PPCContext& ctx, uint8_t* base, uint32_t key, uint32_t screen) {
  ctx.r3 = key;
  ctx.r4 = screen;
  sub_826CC098(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3)) != -1;
}

}  // namespace velra::game::vacation
