// Who takes part in a vacation event: four participant slots chosen by the
// event id, the extra data some events need (the girls at the event's place,
// the watercraft racers' choices, the participants' standing), and the
// write-out into the four CharacterState records of the minigame code and the
// participant code table. Every call rebuilds the slots from scratch. A slot
// holds a girl 0-8, 255 (no current girl) or 254 (empty). Main thread only.
#include <algorithm>
#include <array>

#include "minigames/watercraft_race/race_records.h"
#include "ppc/records/game_state_block.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kSlots = 4;
constexpr uint8_t kEmpty = records::kNoGirl;
constexpr uint8_t kNone = 255;

constexpr guest::Global<uint8_t> kCurrentEvent{0x833B851B};
constexpr int32_t kTakeCurrentEvent = -2;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kStateCode = 1, kStateCodeExtra = 2, kStatePoints = 8, kStateClassValue = 9;
constexpr uint32_t kParticipantCodes = 0x833B8DD0;    // {code, 0} every 4 bytes
constexpr uint32_t kParticipantRecords = 0x83947C70;  // 80 bytes each, standing at +47
constexpr uint32_t kParticipantRecordSize = 80, kStanding = 47;
constexpr uint32_t kMaxStanding = 9;
constexpr uint32_t kCharacterToCode = 0x82BE4B74;
constexpr uint32_t kPairPlaceList = 0x83DC9574;  // the girls at the place, event 11
constexpr uint32_t kRacePlaceList = 0x83DC9580;  // the girls at the place, event 23

using Slots = std::array<uint8_t, kSlots>;

bool is_girl(uint32_t g) { return g < records::kGirlCount; }

uint32_t byte_answer(PPCContext& ctx) { return guest::r32(ctx.r3) & 0xFF; }

// The girls other than the current girl and her partner at the event's place,
// written into `list`; their number.
uint32_t girls_at_place(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = static_cast<uint8_t>(vacation::visit_state(base).place);
  ctx.r4 = list;
  sub_826B9AF8(ctx, base);
  return guest::r32(ctx.r3);
}

// Slot 0 of event 5: the stand-by girl while the slot's scheduled event on
// the current screen is event 0, else the current girl.
uint8_t event5_girl(PPCContext& ctx, uint8_t* base, uint8_t c) {
  ctx.r3 = guest::sign_extend(records::game_state(base).time_slot);
  ctx.r4 = guest::sign_extend(screens::manager(base).current);
  sub_826CC098(ctx, base);
  if (guest::r32(ctx.r3) != 0) return c;
  sub_826CA9F0(ctx, base);
  return static_cast<uint8_t>(byte_answer(ctx));
}

// Racer k races girl g: its flag, its drawn craft choice handed to the race
// set-up and the third choice kept in its record.
void set_up_racer(PPCContext& ctx, uint8_t* base, uint32_t k, uint8_t g) {
  using namespace velra::game::watercraft;
  guest::store_u32(base, kRacerPresent + 4 * k, 1);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t a = frame.local(0x50), b = frame.local(0x54), third = frame.local(0x58);
  ctx.r3 = g;
  ctx.r4 = a;
  ctx.r5 = b;
  ctx.r6 = third;
  sub_826BC2E8(ctx, base);
  ctx.r3 = guest::load_u32(base, a);
  ctx.r4 = guest::load_u32(base, b);
  ctx.r5 = 0;
  ctx.r6 = k;
  sub_82632020(ctx, base);
  racer(base, k).setup_20 = static_cast<int32_t>(guest::load_u32(base, third));
}

// The watercraft race: the current girl as racer 0, her partner next, then
// the girls at the place in list order, as long as one of the four racer
// slots is left; the slots after the last racer stay empty and do not race.
void race_line_up(PPCContext& ctx, uint8_t* base, Slots& slots, uint8_t c, uint8_t p) {
  const uint32_t n = girls_at_place(ctx, base, kRacePlaceList);
  slots[0] = c;
  guest::store_u32(base, watercraft::kRacerPresent, 1);
  uint32_t next = 1;
  if (p != kEmpty) {
    slots[1] = p;
    set_up_racer(ctx, base, 1, p);
    next = 2;
  }
  for (uint32_t i = 0; i < n && next < kSlots; ++i, ++next) {
    const uint8_t g = guest::load_u8(base, kRacePlaceList + i);
    slots[next] = g;
    set_up_racer(ctx, base, next, g);
  }
  for (; next < kSlots; ++next) {
    slots[next] = kEmpty;
    guest::store_u32(base, watercraft::kRacerPresent + 4 * next, 0);
  }
}

// The standing of every filled slot, at most 9, into its participant record.
void store_standings(PPCContext& ctx, uint8_t* base, const Slots& slots) {
  for (uint32_t k = 0; k < kSlots; ++k) {
    if (slots[k] == kEmpty) continue;
    ctx.r3 = slots[k];
    sub_826BB978(ctx, base);
    const uint32_t standing = std::min(guest::r32(ctx.r3), kMaxStanding);
    guest::store_u8(base, kParticipantRecords + kParticipantRecordSize * k + kStanding,
                    static_cast<uint8_t>(standing));
  }
}

Slots line_up(PPCContext& ctx, uint8_t* base, int32_t event) {
  Slots slots;
  slots.fill(kEmpty);
  sub_826CA8B0(ctx, base);
  const auto c = static_cast<uint8_t>(byte_answer(ctx));
  sub_826CA900(ctx, base);
  const auto p = static_cast<uint8_t>(byte_answer(ctx));
  switch (event) {
    case 2:
    case 7: slots[0] = vacation::visit_state(base).visit_girl; break;
    case 4: slots[0] = c; break;
    case 5: slots[0] = event5_girl(ctx, base, c); break;
    case 11: {
      // Fewer than two girls at the place leave the missing ones' slots empty
      // rather than taking what an earlier call left in the list.
      const uint32_t n = girls_at_place(ctx, base, kPairPlaceList);
      slots[0] = c;
      if (n > 0) slots[1] = guest::load_u8(base, kPairPlaceList);
      slots[2] = p;
      if (n > 1) slots[3] = guest::load_u8(base, kPairPlaceList + 1);
      store_standings(ctx, base, slots);
      break;
    }
    case 16: {
      const vacation::VacationSceneState& scene = vacation::scene_state(base);
      const uint32_t variant = scene.activity;
      if (variant > 4) break;
      slots[0] = c;
      if (variant == 0) slots[2] = scene.partner;
      if (variant >= 1 && variant <= 3) slots[1] = scene.partner;
      break;
    }
    case 23:
      race_line_up(ctx, base, slots, c, p);
      store_standings(ctx, base, slots);
      break;
    default: break;
  }
  return slots;
}

// Slot k into CharacterState k and participant code entry k. A slot of no
// girl 0-8 has no profile to read: its values are 0.
void write_out(uint8_t* base, uint32_t k, uint8_t g) {
  const uint32_t state = kCharacterStates + kCharacterStateSize * k;
  uint8_t points = 0, class_value = 0;
  if (is_girl(g)) {
    const records::GirlProfile& profile = records::girl_profile(base, g);
    points = profile.byte254;
    class_value = profile.byte274;
  }
  guest::store_u8(base, state + kStatePoints, points);
  guest::store_u8(base, state + kStateClassValue, class_value);
  if (g == kEmpty) return;
  const uint8_t code =
      g == kNone ? kNone : guest::load_u8(base, kCharacterToCode + (is_girl(g) ? g : 0));
  guest::store_u8(base, kParticipantCodes + 4 * k, code);
  guest::store_u8(base, kParticipantCodes + 4 * k + 1, 0);
  guest::store_u8(base, state + kStateCode, code);
  guest::store_u8(base, state + kStateCodeExtra, 0);
}

}  // namespace

// Chooses the participants of event r3 (a signed byte; -2 = the current
// event byte 0x833B851B) and writes them out. Events 2, 4, 5, 7, 11, 16 and
// 23 have a line-up; any other event leaves every slot empty, which clears
// bytes +8 and +9 of the four CharacterState records and nothing else.
PPC_FUNC_IMPL(__imp__sub_826CDEF0) {
  int32_t event = static_cast<int8_t>(ctx.r3);
  if (event == kTakeCurrentEvent) event = static_cast<int8_t>(kCurrentEvent(base));
  const Slots slots = line_up(ctx, base, event);
  for (uint32_t k = 0; k < kSlots; ++k) write_out(base, k, slots[k]);
}
