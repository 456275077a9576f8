// The set-up of a vacation event: which event plays, who takes its two cast
// roles, the event record the script interpreter works on, the start of its
// text, sound and script, and the nine-record event history of the game
// state. A table routine; it waits for the asset streaming manager, so it
// runs on a script fiber of the main thread.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "ui/screen_manager/scene_tracks.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/event_record.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using front_end::call_routine;
using guest::r32;
using guest::sign_extend;
using records::EventHistoryRecord;
using records::HistoryCastEntry;

constexpr uint32_t kEventSettingsMode = 13;
constexpr uint32_t kPulseFiberSlot = 12;
constexpr uint32_t kSceneTrack = 6;
constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kClearedWords[2] = {0x83975798, 0x82E2DD24};
constexpr uint32_t kDateEvents = 0x82AB0DB0;  // 8 bytes per girl, event id in the first word
constexpr uint16_t kNoDateEvent = 75;
constexpr uint32_t kCostumeWord = 0x83974DE4;
constexpr uint32_t kClosingEvents = 0x82194554;  // nine u16
constexpr uint32_t kPlainActivity = 0x8397579C;  // u8
constexpr uint32_t kTextRecord = 0x83DC9300;
constexpr uint32_t kDescriptor = 0x833B4BD8;
constexpr uint32_t kAssetSlotTop = 0x833B8D98;  // one above the newest asset slot
constexpr uint32_t kNewestSlots = 5;
constexpr uint32_t kCodeCount = 25;  // character codes 0-24
constexpr uint8_t kAnyCode = 0xFF;
constexpr uint8_t kNoPartnerCode = 254;
constexpr uint16_t kNoItem = 0xFFFF;
// One flag byte per place code 0-4.
constexpr uint32_t kPlaceVisits =
    records::state_field(offsetof(records::GameStateBlock, word12584));
constexpr uint32_t kPlaceCodes = 5;

// The girl of a character code; codes outside 0-24 (the "any" and "no
// partner" codes among them) name no girl.
uint32_t girl_of_code(const uint8_t* base, uint32_t code) {
  return code < kCodeCount ? guest::load_u8(base, items::kGirlCodeMap + code) : records::kNoGirl;
}
// The code of girl g; a value outside 0-8 has none.
uint8_t code_of_girl(const uint8_t* base, uint32_t girl) {
  return girl < records::kGirlCount ? guest::load_u8(base, items::kModelVariants + girl) : kAnyCode;
}
// The first item of kind 2 of girl g as an item id (0xFFFF none); a value
// outside 0-8 has none.
uint16_t outfit_of(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  if (girl >= records::kGirlCount) return kNoItem;
  call_routine(ctx, base, sub_82504A78, {girl});
  return static_cast<uint16_t>(ctx.r3);
}

int32_t time_slot(uint8_t* base) { return items::kTimeSlot(base); }
int32_t slot_of_day(uint8_t* base) { return time_slot(base) % 4; }

// The ScheduleEntry of girl g at the event place now.
uint32_t schedule_entry(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  call_routine(ctx, base, sub_826E41F0,
               {girl, sign_extend(visit_state(base).place), sign_extend(time_slot(base))});
  return r32(ctx.r3);
}
void take_scheduled(PPCContext& ctx, uint8_t* base, EventRecord& r, uint32_t girl) {
  const uint32_t entry = schedule_entry(ctx, base, girl);
  r.ids[0] = guest::load_u16(base, entry);
  r.flags = guest::load_u8(base, entry + 3);
}

// Mode 2: the two roles of a partner event between the current girl (code
// c0) and her partner (code p0), by the roles the event's descriptor expects.
void cast_pair(PPCContext& ctx, uint8_t* base, EventRecord& r, uint8_t c0, uint8_t p0) {
  const uint32_t id = r.ids[0];
  call_routine(ctx, base, sub_824BF070, {kDescriptor, id, 0});
  const auto& d = guest::at<front_end::SceneDescriptor>(base, kDescriptor);
  const uint8_t a = d.characters[0].code, b = d.characters[1].code;
  bool both_unbound = false;
  {
    guest::Frame frame(ctx, base, 112);
    const uint32_t record = frame.local(80);
    call_routine(ctx, base, sub_826E2808, {id, record});
    both_unbound = r32(ctx.r3) != 0 && guest::load_u8(base, record) == kNoPartnerCode &&
                   guest::load_u8(base, record + 1) == kNoPartnerCode;
  }
  auto& cast = r.script.characters;
  if (both_unbound) {
    cast[0].code_override = c0;
    cast[1].code_override = p0;
  } else if ((c0 == a && p0 == b) || (c0 == b && p0 == a)) {
    // both roles already go to the two of them
  } else if (c0 == a) {
    cast[1].code_override = p0;
  } else if (c0 == b) {
    cast[0].code_override = p0;
  } else if (p0 == a) {
    cast[1].code_override = c0;
  } else {
    cast[0].code_override = c0;
    if (p0 != b) cast[1].code_override = p0;
  }
}

// Mode 4: the current girl's date, in her costume and outfit, with the item
// override for the linked and the signature outfits, and the activity of the
// event place.
void cast_date(PPCContext& ctx, uint8_t* base, EventRecord& r, uint32_t girl, uint8_t code) {
  const bool is_girl = girl < records::kGirlCount;
  r.ids[0] =
      is_girl ? static_cast<uint16_t>(guest::load_u32(base, kDateEvents + 8 * girl)) : kNoDateEvent;
  r.flags = 0;
  auto& cast = r.script.characters;
  const uint16_t costume = static_cast<uint16_t>(guest::load_u32(base, kCostumeWord));
  const uint16_t outfit = outfit_of(ctx, base, girl);
  cast[0].code_override = code;
  cast[1].code_override = code;
  cast[0].kind = costume;
  cast[1].kind = outfit;
  const uint32_t special = items::signature_outfit(base, girl);
  const bool linked =
      items::is_linked_outfit(costume) || items::is_linked_outfit(outfit) || costume == special;
  items::kAccessoryFilter(base) = linked ? 1 : 0;

  const int32_t place = visit_state(base).place;
  const int32_t slot = slot_of_day(base);
  uint8_t activity;
  if (place < 4 || place == 5 || place == 11) {
    call_routine(ctx, base, sub_826B8978, {sign_extend(place), sign_extend(slot), 255});
    activity = static_cast<uint8_t>(ctx.r3);
  } else {
    activity = guest::load_u8(base, kPlainActivity);
  }
  if (activity == 18 && slot != 1) activity = 15;
  r.script.location_override = activity;
  r.script.variant = static_cast<uint8_t>(slot);
}

void choose_event(PPCContext& ctx, uint8_t* base, EventRecord& r, uint32_t mode) {
  sub_826CA900(ctx, base);
  const uint32_t partner = r32(ctx.r3) & 0xFF;
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  sub_826CA970(ctx, base);
  const uint8_t partner_code = static_cast<uint8_t>(ctx.r3);
  const uint8_t code = code_of_girl(base, girl);
  auto& cast = r.script.characters;
  switch (mode) {
    case kEventPartner:
      take_scheduled(ctx, base, r, partner);
      cast[0].code_override = partner_code;
      break;
    case kEventPair:
      sub_826E3F88(ctx, base);
      r.ids[0] = static_cast<uint16_t>(ctx.r3);
      r.flags = 1;
      cast_pair(ctx, base, r, code, partner_code);
      break;
    case kEventCurrent:
      take_scheduled(ctx, base, r, partner);
      cast[0].code_override = code;
      break;
    case kEventDate: cast_date(ctx, base, r, girl, code); break;
    case kEventClosing:
      // A closing event belongs to one of the nine girls.
      r.ids[0] =
          girl < records::kGirlCount ? guest::load_u16(base, kClosingEvents + 2 * girl) : kNoItem;
      r.flags = 1;
      cast[0].code_override = code;
      guest::store_u32(base, music_controller(base) + kMusicPlays, 0);
      call_routine(ctx, base, sub_82745140, {music_controller(base)});
      break;
    default:
      take_scheduled(ctx, base, r, visit_state(base).visit_girl);
      cast[0].code_override = code;
      break;
  }
}

void set_up_text_record(uint8_t* base) {
  const uint32_t t = kTextRecord;
  guest::store_u32(base, t + 0, guest::load_u32(base, 0x823EBDD0));
  guest::store_u32(base, t + 4, guest::load_u32(base, 0x821CE840));
  const uint8_t bytes[8] = {0, 170, 2, 0, 0, 0, 0, 0};
  guest::copy_to_guest(base, t + 8, bytes, sizeof(bytes));
  guest::store_u32(base, t + 16, 0);
  guest::store_u16(base, t + 20, 0xFFFF);
  guest::store_u32(base, t + 24, guest::load_u32(base, 0x823E9434));
  guest::store_u32(base, t + 28, guest::load_u32(base, 0x8228BBA8));
  guest::store_u32(base, t + 32, guest::load_u32(base, 0x823E9434));
  guest::store_u32(base, t + 36, 0);
}

// Clears a history cast entry to its empty values; the pad bytes after the
// three item points keep what they held.
void empty_cast_entry(HistoryCastEntry& e) {
  e.code = kAnyCode;
  e.asset_slot = 0;
  e.outfit = kNoItem;
  for (auto& item : e.model_items) item = kNoItem;
  auto* points = reinterpret_cast<uint8_t*>(&e.item_points);
  for (uint32_t k = 0; k < 3; ++k) {
    points[4 * k] = 0xFF;
    points[4 * k + 1] = 0xFF;
    points[4 * k + 2] = 0;
  }
}

}  // namespace

// Event set-up: r4 = the event record (r3 is not read). Chooses the event and
// its cast by the event mode, records it in the history, sets the record up
// for part 0 of 1 and starts the event's text, sound and script. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E2068) {
  const uint32_t address = r32(ctx.r4);
  EventRecord& r = event_record(base, address);
  call_routine(ctx, base, sub_82507FC8, {kEventSettingsMode});
  r.state = 0;
  sub_82502230(ctx, base);
  call_routine(ctx, base, sub_8258CE60, {kPulseFiberSlot});
  call_routine(ctx, base, sub_826CDEF0, {sign_extend(-2)});
  for (uint32_t word : kClearedWords) guest::store_u32(base, word, 0);

  if (!screens::scene_track_active(base, kSceneTrack) && guest::load_u8(base, kSceneByte) == 1)
    call_routine(ctx, base, sub_82418C88, {scene_timeline::kTimelinePlayer, kSceneTrack});
  if (screens::scene_track_active(base, kSceneTrack))
    screens::scene_player(base).currentSlot = static_cast<int32_t>(kSceneTrack);

  call_routine(ctx, base, sub_826ED8E8, {sign_extend(visit_state(base).place)});
  const uint8_t place_code = static_cast<uint8_t>(ctx.r3);
  if (place_code < kPlaceCodes) guest::store_u8(base, kPlaceVisits + place_code, 1);
  records::game_state(base).last_place_code = place_code;

  call_routine(ctx, base, sub_824C0558, {address + offsetof(EventRecord, script)});
  const uint32_t mode = menu_window(base).screen7_mode;
  choose_event(ctx, base, r, mode);
  const uint32_t id = r.ids[0];

  call_routine(ctx, base, sub_826E4180, {id});
  if (r32(ctx.r3) == 1) {
    const uint32_t girl = girl_of_code(base, r.script.characters[0].code_override);
    if (girl < records::kGirlCount) records::girl_profile(base, girl).alt_outfit = 1;
  }
  call_routine(ctx, base, sub_826E2AC0, {mode, address});
  r.parts = 1;
  r.part = 0;

  uint32_t value_code;
  if (mode == kEventPartner) {
    sub_826CA970(ctx, base);
    value_code = r32(ctx.r3) & 0xFF;
  } else {
    sub_826CA8B0(ctx, base);
    value_code = code_of_girl(base, r32(ctx.r3) & 0xFF);
  }
  call_routine(ctx, base, sub_826E43E8, {id, girl_of_code(base, value_code)});
  r.value = static_cast<int32_t>(r32(ctx.r3));

  set_up_text_record(base);
  call_routine(ctx, base, sub_824EFF48, {kTextRecord, 0, 0, 0});
  sub_826E3E78(ctx, base);
  call_routine(ctx, base, sub_824BF888, {id, 255, 4, address + offsetof(EventRecord, script)});
  call_routine(ctx, base, sub_824BEE88, {id});
  r.running_time = r32(ctx.r3);
  call_routine(ctx, base, sub_8266EA50, {0});
  call_routine(ctx, base, sub_824F02D8, {0});

  set_shown_track_camera(base, 0);
  ctx.r3 = 1;
}

// History record of an event: r3 = event mode, r4 = the event record. Date
// events (mode 4) are not kept; any other event goes in front of the nine
// records, the oldest dropping out. Cast role 1 is kept for partner events
// (mode 2) only; a role the record leaves open takes the code the event's
// descriptor expects.
PPC_FUNC_IMPL(__imp__sub_826E2AC0) {
  const uint32_t mode = r32(ctx.r3);
  const uint32_t address = r32(ctx.r4);
  if (mode == kEventDate) return;
  const EventRecord& r = event_record(base, address);
  const uint32_t id = r.ids[0];

  guest::Frame frame(ctx, base, 160);
  const uint32_t fresh = frame.local(80);
  call_routine(ctx, base, sub_826ECF98, {fresh});
  auto& record = guest::at<EventHistoryRecord>(base, fresh);
  record.event_id = static_cast<uint16_t>(id);
  record.partner_code = code_of_girl(base, visit_state(base).visit_girl);

  call_routine(ctx, base, sub_824BF070, {kDescriptor, id, 0});
  const auto& d = guest::at<front_end::SceneDescriptor>(base, kDescriptor);
  const uint32_t roles = mode == kEventPair ? 2 : 1;
  for (uint32_t i = 0; i < roles; ++i) {
    uint8_t code = event_record(base, address).script.characters[i].code_override;
    if (code == kAnyCode) code = d.characters[i].code;
    call_routine(
        ctx, base, sub_826E29B8,
        {i, code, fresh + offsetof(EventHistoryRecord, cast) + sizeof(HistoryCastEntry) * i});
  }

  auto& history = records::game_state(base).event_history;
  for (uint32_t k = records::kEventHistory - 1; k > 0; --k) history[k] = history[k - 1];
  history[0] = guest::at<EventHistoryRecord>(base, fresh);
}

// History cast entry: r3 = cast index, r4 = character code, r5 = the 26-byte
// entry. The girl's asset slot, outfit, up to five model items and three
// item points as they are now. A code that names no girl (above 24, the
// "any" code 0xFF among them) leaves the entry empty.
PPC_FUNC_IMPL(__imp__sub_826E29B8) {
  const uint32_t index = r32(ctx.r3);
  const uint8_t code = static_cast<uint8_t>(ctx.r4);
  auto& e = guest::at<HistoryCastEntry>(base, r32(ctx.r5));
  empty_cast_entry(e);
  const uint32_t girl = girl_of_code(base, code);
  if (girl >= records::kGirlCount) return;
  e.code = code;
  call_routine(ctx, base, sub_8266E238, {index, code, 0});
  e.asset_slot = static_cast<uint8_t>(ctx.r3);
  e.outfit = outfit_of(ctx, base, girl);
  call_routine(ctx, base, sub_82507680, {girl});
  const uint32_t count = r32(ctx.r3) & 0xFFFF;
  // Only five model items fit; more would spill into the next entry.
  for (uint32_t k = 0; k < count && k < records::kHistoryModelItems; ++k) {
    call_routine(ctx, base, sub_82507748, {girl, k});
    const uint32_t item = r32(ctx.r3);
    if (item != 0) e.model_items[k] = guest::load_u16(base, item);
  }
  const uint32_t from = records::profile_address(girl) + offsetof(records::GirlProfile, word256);
  for (uint32_t h = 0; h < 6; ++h) e.item_points[h] = guest::load_u16(base, from + 2 * h);
}

// Stops the five newest asset slots, oldest first; the top is read again
// after each stop.
PPC_FUNC_IMPL(__imp__sub_826E3E78) {
  int32_t slot = static_cast<int32_t>(guest::load_u32(base, kAssetSlotTop)) -
                 static_cast<int32_t>(kNewestSlots);
  while (slot < static_cast<int32_t>(guest::load_u32(base, kAssetSlotTop))) {
    call_routine(ctx, base, sub_8266F498, {sign_extend(slot), 0});
    ++slot;
  }
}
