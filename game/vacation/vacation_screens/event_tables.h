// The vacation's event tables of the loaded image: the schedule of each
// girl's events by place row and time slot, the two override records, the
// partner events and the lists of closing events. Main thread only.
#pragma once

#include <cstdint>

namespace velra::game::vacation {

// A ScheduleEntry: u16 event id, u8 minimum relation (255 = no event), u8
// event flags.
constexpr uint32_t kScheduleTable = 0x82AAE218;  // 9 girls x 7 rows x 3 slots
constexpr uint32_t kScheduleRows = 7;
constexpr uint32_t kScheduleSlots = 3;
// Two 8-byte records {u8 girl, u8 place, u16 slot of day, ScheduleEntry}.
constexpr uint32_t kScheduleOverrides = 0x82AAE50C;
constexpr uint32_t kScheduleOverrideCount = 2;
// 22 8-byte records {u8 fixed partner, u8 partner, u8 minimum relation, s8
// place, u16 slot of day, u16 event id}: 20 main records, then 2 fallbacks.
constexpr uint32_t kPartnerEvents = 0x82AAE530;
constexpr uint32_t kPartnerEventMain = 20;
constexpr uint32_t kPartnerEventCount = 22;
constexpr uint32_t kPlaceRows = 0x82AAE5E0;      // 14 s8: schedule row of each place
constexpr uint32_t kClosingEvents = 0x82194554;  // nine u16 event ids
constexpr uint32_t kClosingEventCount = 9;
constexpr uint8_t kNoEvent = 255;  // minimum relation of an entry without event

inline uint32_t schedule_entry(uint32_t girl, uint32_t row, uint32_t slot) {
  return kScheduleTable + 4 * (kScheduleSlots * (kScheduleRows * girl + row) + slot);
}

}  // namespace velra::game::vacation
