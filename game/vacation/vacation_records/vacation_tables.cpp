// The vacation's scheduled events and what follows from them: the event of a
// time slot and screen (each of the image's nine entries happens once), the
// follow-up value of an event, the appointment due now, and the places the
// location menu offers in a time slot.
#include <initializer_list>

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"

using namespace velra::game;

namespace {

// One entry of the image's scheduled-event table.
struct ScheduledEvent {
  uint8_t event;
  int8_t slot;
  int8_t screen;
  uint8_t unused;
};
static_assert(sizeof(ScheduledEvent) == 4);

struct FollowUp {
  guest::be<uint32_t> key;
  guest::be<uint32_t> value;
};

constexpr uint32_t kEvents = 0x82AB070C;
constexpr uint32_t kEventCount = 9;
constexpr uint32_t kFollowUps = 0x82AB0730;
constexpr uint32_t kFollowUpCount = 6;
constexpr uint32_t kPlaceAvailability = 0x83974F50;  // 14 bytes: 0 closed, 2 open
constexpr uint32_t kPlaces = 14;
constexpr uint8_t kOpen = 2;

uint32_t appointment_now(PPCContext& ctx, uint8_t* base) {
  sub_826CC6A8(ctx, base);
  return guest::r32(ctx.r3);
}

// Opens exactly the listed places (all others closed).
void open_only(uint8_t* base, std::initializer_list<uint32_t> open) {
  for (uint32_t p = 0; p < kPlaces; ++p) guest::store_u8(base, kPlaceAvailability + p, 0);
  for (uint32_t p : open) guest::store_u8(base, kPlaceAvailability + p, kOpen);
}

}  // namespace

// Event of time slot r3 on screen r4: the event id of the first entry not yet
// done that matches both, or -1.
PPC_FUNC_IMPL(__imp__sub_826CC098) {
  const int8_t slot = static_cast<int8_t>(ctx.r3);
  const int8_t screen = static_cast<int8_t>(ctx.r4);
  const auto& done = records::game_state(base).event_done;
  for (uint32_t k = 0; k < kEventCount; ++k) {
    const auto& e = guest::at<ScheduledEvent>(base, kEvents + 4 * k);
    if (e.slot == slot && e.screen == screen && done[k] == 0) {
      ctx.r3 = e.event;
      return;
    }
  }
  ctx.r3 = guest::sign_extend(-1);
}

// Follow-up value of key r3 (an event id, -1 for none) at time slot r4: the
// table's value; without an entry 10 for an appointment due now, else 0 for
// no event by day and 11 for no event at night or for any other key.
PPC_FUNC_IMPL(__imp__sub_826CC110) {
  const uint32_t key = guest::r32(ctx.r3);
  const int32_t slot = static_cast<int32_t>(guest::r32(ctx.r4));
  for (uint32_t k = 0; k < kFollowUpCount; ++k) {
    const auto& f = guest::at<FollowUp>(base, kFollowUps + 8 * k);
    if (f.key.get() == key) {
      ctx.r3 = f.value.get();
      return;
    }
  }
  if (appointment_now(ctx, base) != 0) {
    ctx.r3 = 10;
    return;
  }
  ctx.r3 = (key == 0xFFFFFFFFu && slot % 4 != 3) ? 0 : 11;
}

// The appointment due at the current time slot while the current girl has
// no partner: the value of the last of the two records that is not spent,
// has a value and is set for now; 0 when none.
PPC_FUNC_IMPL(__imp__sub_826CC6A8) {
  sub_826CA900(ctx, base);
  uint32_t value = 0;
  if ((guest::r32(ctx.r3) & 0xFF) == records::kNoGirl) {
    const records::GameStateBlock& state = records::game_state(base);
    for (const records::Appointment& a : state.appointments) {
      if (a.done == 0 && a.value != 0 && static_cast<int8_t>(a.slot) == state.time_slot)
        value = a.value;
    }
  }
  ctx.r3 = value;
}

// Opens the places of time slot r3: the event on screen 1 decides, else the
// time of day (places 0 to 8, 11 and 13 by day, 10 too for an appointment;
// only place 11 at night). Place 12 always ends closed.
PPC_FUNC_IMPL(__imp__sub_826CBA00) {
  const int32_t slot = static_cast<int32_t>(guest::r32(ctx.r3));
  ctx.r3 = guest::sign_extend(slot);
  ctx.r4 = 1;
  sub_826CC098(ctx, base);
  const int32_t event = static_cast<int32_t>(guest::r32(ctx.r3));
  if (event == 0 || event == 13) return open_only(base, {11});
  if (event == 10) return open_only(base, {6, 11});
  if (event == 12) return open_only(base, {0, 6, 11});
  const int32_t time = slot % 4;
  if (time < 0) {
    guest::store_u8(base, kPlaceAvailability + 12, 0);
  } else if (time == 3) {
    open_only(base, {11});
  } else if (appointment_now(ctx, base) != 0) {
    open_only(base, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13});
  } else {
    open_only(base, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 13});
  }
}
