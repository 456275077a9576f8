// The vacation's event schedule: the entry of a girl's event by place and
// time slot, the partner events that are due or picked for the current girl,
// the class of an event and its value by girl. Leaf look-ups over the image's
// tables; main thread only.
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_screens/event_tables.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kEventPlace = 0x82E54009;    // s8 place of the open vacation screen
constexpr uint32_t kFixedPartner = 0x82E54050;  // u8 partner of the fixed-partner events
constexpr uint32_t kClassOneEvents = 0x82194530;
constexpr uint32_t kClassOneCount = 7;
constexpr uint32_t kClassTwoEvents = 0x82194540;
constexpr uint32_t kClassTwoCount = 10;
constexpr uint32_t kEventValues = 0x82AAE5F0;  // 40-byte records, id 292 ends them
constexpr uint32_t kEventValueSize = 40;
constexpr uint16_t kEventValuesEnd = 292;
// Ids below the end mark are distinct, so the end mark comes within this many
// records; a table without one is not walked further.
constexpr uint32_t kEventValueRecords = kEventValuesEnd + 1;
constexpr uint32_t kLastPlace = 13;
constexpr uint32_t kNightPlace = 11;
constexpr uint32_t kOverrideFreePlace = 10;

int8_t event_place(const uint8_t* base) {
  return static_cast<int8_t>(guest::load_u8(base, kEventPlace));
}
int32_t time_slot(uint8_t* base) { return items::kTimeSlot(base); }

// A schedule row byte of the image; rows outside the table read row 0.
uint32_t place_row(const uint8_t* base, uint32_t place) {
  const auto row = static_cast<int8_t>(guest::load_u8(base, kPlaceRows + place));
  return row > 0 && static_cast<uint32_t>(row) < kScheduleRows ? static_cast<uint32_t>(row) : 0;
}

uint32_t find_schedule_entry(PPCContext& ctx, uint8_t* base, uint32_t girl, int32_t place,
                             int32_t counter) {
  const int32_t t = counter < 0 ? 0 : counter;
  const int32_t day = t / 4 + 1;
  uint32_t slot = static_cast<uint32_t>(t % 4);
  if (slot == 3) slot = 2;  // the last slot of a day shares the third one's entry
  const uint32_t c = girl < kGirls ? girl : kGirls - 1;
  uint32_t f = place > static_cast<int32_t>(kLastPlace)
                   ? kLastPlace
                   : static_cast<uint32_t>(place < 0 ? 0 : place);
  if (f == 4) f = 0;
  if (day % 2 == 0) {
    if (f == kNightPlace && slot == 2 && profile(base, c).status == 2 &&
        current_partner(ctx, base) == kNoGirl) {
      return schedule_entry(c, place_row(base, kOverrideFreePlace), 2);
    }
  } else if (f != kOverrideFreePlace) {
    for (uint32_t i = 0; i < kScheduleOverrideCount; ++i) {
      const uint32_t record = kScheduleOverrides + 8 * i;
      if (guest::load_u8(base, record) == c && guest::load_u8(base, record + 1) == f &&
          guest::load_u16(base, record + 2) == slot) {
        return record + 4;
      }
    }
  }
  return schedule_entry(c, place_row(base, f), slot);
}

bool in_list(const uint8_t* base, uint32_t list, uint32_t count, uint32_t id) {
  for (uint32_t i = 0; i < count; ++i) {
    if (guest::load_u16(base, list + 2 * i) == id) return true;
  }
  return false;
}

}  // namespace

// r3 = girl, r4 = place (s8), r5 = time-slot counter (s8): the address of the
// girl's ScheduleEntry there. Girls above 8 read girl 8, places outside 0-13
// the nearest end, place 4 place 0's row.
PPC_FUNC_IMPL(__imp__sub_826E41F0) {
  const uint32_t girl = guest::r32(ctx.r3) & 0xFF;
  const int32_t place = static_cast<int8_t>(ctx.r4 & 0xFF);
  const int32_t counter = static_cast<int8_t>(ctx.r5 & 0xFF);
  ctx.r3 = find_schedule_entry(ctx, base, girl, place, counter);
}

// 1 when the current girl's partner has her event here and now: the entry
// holds an event, the relation reaches its minimum and the event's flag of
// the partner is set.
PPC_FUNC_IMPL(__imp__sub_826E40D0) {
  const uint32_t partner = current_partner(ctx, base);
  if (partner >= kGirls) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t entry =
      find_schedule_entry(ctx, base, partner, event_place(base), time_slot(base));
  const uint32_t minimum = guest::load_u8(base, entry + 2);
  if (minimum == kNoEvent) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t girl = current_girl(ctx, base);
  if (relation_value(ctx, base, partner, girl) < minimum) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = partner;
  ctx.r4 = guest::load_u16(base, entry);
  sub_826EDAE8(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) != 0 ? 1 : 0;
}

// The partner event of the current girl's partner at this place and slot of
// the day: the first main record for the fixed partner and the partner whose
// minimum relation is reached, else the first such fallback record; 0xFFFF
// when none.
PPC_FUNC_IMPL(__imp__sub_826E3F88) {
  const uint32_t partner = current_partner(ctx, base);
  if (partner == kNoGirl) {
    ctx.r3 = 0xFFFF;
    return;
  }
  const uint32_t relation = relation_value(ctx, base, partner, current_girl(ctx, base));
  const int32_t place = event_place(base);
  const int32_t slot = time_slot(base) % 4;
  const uint32_t fixed = guest::load_u8(base, kFixedPartner);
  auto matches = [&](uint32_t record) {
    return relation >= guest::load_u8(base, record + 2) &&
           static_cast<int8_t>(guest::load_u8(base, record + 3)) == place &&
           static_cast<int32_t>(guest::load_u16(base, record + 4)) == slot;
  };
  for (uint32_t i = 0; i < kPartnerEventCount; ++i) {
    const uint32_t record = kPartnerEvents + 8 * i;
    if (i < kPartnerEventMain &&
        (guest::load_u8(base, record) != fixed || guest::load_u8(base, record + 1) != partner)) {
      continue;
    }
    if (matches(record)) {
      ctx.r3 = guest::load_u16(base, record + 6);
      return;
    }
  }
  ctx.r3 = 0xFFFF;
}

// Class of event r3: 1 or 2 by the image's two lists, else 0.
PPC_FUNC_IMPL(__imp__sub_826E4180) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFFFF;
  if (in_list(base, kClassOneEvents, kClassOneCount, id)) {
    ctx.r3 = 1;
  } else if (in_list(base, kClassTwoEvents, kClassTwoCount, id)) {
    ctx.r3 = 2;
  } else {
    ctx.r3 = 0;
  }
}

// r3 = event id, r4 = girl: her value of the event, -1 when the id is not
// listed before the end mark or within the table's 293 records (or the girl
// is none of the nine).
PPC_FUNC_IMPL(__imp__sub_826E43E8) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFFFF;
  const uint32_t girl = guest::r32(ctx.r4);
  ctx.r3 = guest::sign_extend(-1);
  if (girl >= kGirls) return;
  for (uint32_t n = 0; n < kEventValueRecords; ++n) {
    const uint32_t record = kEventValues + kEventValueSize * n;
    const uint32_t listed = guest::load_u16(base, record);
    if (listed == kEventValuesEnd) return;
    if (listed == id) {
      ctx.r3 = guest::load_u32(base, record + 4 + 4 * girl);
      return;
    }
  }
}
