// Where an event is scheduled: the record of an event id in the layout of a
// schedule override {u8 girl, u8 place or row, u16 slot, ScheduleEntry},
// whether the event is a marked one, and the partner-event record of an id.
// Main thread only.
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_screens/event_tables.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kRecordSize = 8;
// The record of a closing event: girl 7, row 12, slot 3, no minimum, flags 1.
constexpr uint8_t kClosingRecord[kRecordSize] = {7, 12, 0, 3, 0, 0, kNoEvent, 1};

// Finds event id's record; copies it to out (0: only tests). False when the
// id is scheduled nowhere.
bool find_event_source(uint8_t* base, uint32_t id, uint32_t out, uint8_t (&record)[kRecordSize]) {
  bool found = false;
  for (uint32_t i = 0; i < kClosingEventCount && !found; ++i) {
    if (guest::load_u16(base, kClosingEvents + 2 * i) != id) continue;
    std::copy(std::begin(kClosingRecord), std::end(kClosingRecord), record);
    record[4] = static_cast<uint8_t>(id >> 8);
    record[5] = static_cast<uint8_t>(id);
    found = true;
  }
  for (uint32_t i = 0; i < kScheduleOverrideCount && !found; ++i) {
    const uint32_t at = kScheduleOverrides + kRecordSize * i;
    if (guest::load_u16(base, at + 4) != id) continue;
    guest::copy_from_guest(base, at, record, kRecordSize);
    found = true;
  }
  for (uint32_t c = 0; c < kGirls && !found; ++c) {
    for (uint32_t row = 0; row < kScheduleRows && !found; ++row) {
      for (uint32_t slot = 0; slot < kScheduleSlots && !found; ++slot) {
        const uint32_t entry = schedule_entry(c, row, slot);
        if (guest::load_u16(base, entry) != id) continue;
        record[0] = static_cast<uint8_t>(c);
        record[1] = static_cast<uint8_t>(row);
        record[2] = 0;
        record[3] = static_cast<uint8_t>(slot);
        guest::copy_from_guest(base, entry, record + 4, 4);
        found = true;
      }
    }
  }
  if (found && out != 0) guest::copy_to_guest(base, out, record, kRecordSize);
  return found;
}

}  // namespace

// r3 = event id, r4 = an 8-byte record or 0: where the event is scheduled,
// copied to r4; r3 = 1 when found, 0 (r4 untouched) when not.
PPC_FUNC_IMPL(__imp__sub_826E2670) {
  uint8_t record[kRecordSize];
  ctx.r3 = find_event_source(base, guest::r32(ctx.r3) & 0xFFFF, guest::r32(ctx.r4), record) ? 1 : 0;
}

// r3 = event id: 1 when its schedule record carries the flags byte 1, or,
// scheduled nowhere, when a partner event has it; else 0.
PPC_FUNC_IMPL(__imp__sub_826E28E0) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFFFF;
  uint8_t record[kRecordSize];
  if (find_event_source(base, id, 0, record)) {
    ctx.r3 = record[7] == 1 ? 1 : 0;
    return;
  }
  ctx.r3 = 0;
  for (uint32_t i = 0; i < kPartnerEventCount; ++i) {
    if (guest::load_u16(base, kPartnerEvents + 8 * i + 6) == id) ctx.r3 = 1;
  }
}

// r3 = event id, r4 = an 8-byte record or 0: the first partner-event record
// (main records, then the fallbacks) of the id, copied to r4; r3 = 1 when
// found, 0 (r4 untouched) when not.
PPC_FUNC_IMPL(__imp__sub_826E2808) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFFFF;
  const uint32_t out = guest::r32(ctx.r4);
  for (uint32_t i = 0; i < kPartnerEventCount; ++i) {
    const uint32_t record = kPartnerEvents + kRecordSize * i;
    if (guest::load_u16(base, record + 6) != id) continue;
    if (out != 0) {
      for (uint32_t h = 0; h < kRecordSize; h += 2)
        guest::store_u16(base, out + h, guest::load_u16(base, record + h));
    }
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 0;
}
