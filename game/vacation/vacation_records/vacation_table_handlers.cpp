// Short vacation actions that the screen and event tables of the image reach:
// leaving an event scene (its tracks, fibers and asset slots cleaned up), the
// activity of a facility, the teardown of an event display and the load of
// the next, closing the dialogue and the panels, recording where the current
// girl went, and setting up the activity of a kind for the map handlers.
// Main thread; the event scene exit runs in a script fiber and gives the
// fiber up a frame at a time while it waits.
#include "scene/scene_timeline/timeline_records.h"
#include "ui/photo_mode/minigame_session.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_title.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;
using scene_timeline::SceneTimelinePlayer;
using scene_timeline::SceneTrackSlot;

constexpr uint32_t kFacilityEvent = 23;        // event kind with its own facility scene
constexpr uint32_t kLoaderState = 0x834BC968;  // 255 once the vacation loader is idle
constexpr uint32_t kLoaderIdle = 255;
constexpr uint32_t kSceneGirlByte = 0x833B8520;  // CharacterState 0's first byte
constexpr uint32_t kSceneEnded = 0x839528FC;
constexpr uint32_t kSceneWords[2] = {0x83975798, 0x82E2DD24};
constexpr uint32_t kMenuSceneByte = 0x833B851B;  // 1 while the menu scene is up
constexpr uint32_t kAmbientTrack = 6;
constexpr uint32_t kSceneFibers[] = {6, 8, 5, 12, 7, 13};
constexpr uint32_t kAssetSlots = 17;
constexpr uint32_t kEventFlag = 0x833B74B3;
constexpr uint32_t kEventResult = 0x833B74B4;
constexpr uint32_t kScreenFlag = 0x83971634;
constexpr uint32_t kPlaceChoiceWait = 0x8259C0E0;
constexpr uint32_t kScreenSetWait = 0x826E4508;
constexpr uint32_t kResourceSlot = 25;
constexpr uint32_t kResourceSlotWord = 0x83DC9990;
constexpr uint32_t kSlotBuffer = 0x82C09888 + 8 * kResourceSlot + 4;
constexpr uint32_t kScreenSet = 0x82BFC8B8;  // word: the vacation screen's 2D set
constexpr uint32_t kSceneFiberEnabled = 0x82E225CC;
constexpr uint32_t kMenuSettingsMode = 8;
constexpr uint32_t kNoFacility = 14;
constexpr uint32_t kLastPlace = 13;
constexpr uint32_t kShopFacility = 4;  // the facility code that leaves the places alone

void call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint64_t r3 = 0, uint64_t r4 = 0,
          uint64_t r5 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  f(ctx, base);
}

void yield(PPCContext& ctx, uint8_t* base) { call(ctx, base, sub_826CC548, 1); }

int32_t slot_of_day(uint8_t* base) { return items::kTimeSlot(base) % 4; }

// The asset-group slot other than the one the vacation scene holds: 2
// outside the vacation mode.
uint64_t other_asset_slot(uint8_t* base) {
  const int32_t held = items::kGameMode(base).get() == items::kVacationMode
                           ? static_cast<int8_t>(scene_state(base).asset_slot)
                           : -1;
  return guest::sign_extend(1 - held);
}

void close_slot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t frames) {
  call(ctx, base, sub_824C42E0, slot, frames, 0);
}

// The activity code of the facility now: kind r3, the slot of the day.
uint32_t activity_code(PPCContext& ctx, uint8_t* base, uint64_t kind) {
  call(ctx, base, sub_826B8978, kind, guest::sign_extend(slot_of_day(base)), 255);
  return r32(ctx.r3);
}

uint64_t facility(uint8_t* base) { return guest::sign_extend(visit_state(base).place); }

// The scene player's tracks at the end of an event scene: slot 0 becomes
// current when it runs, slots 1 to 4 stop, and a current slot that still
// runs has its shot request cleared back to mode 4.
void end_scene_tracks(uint8_t* base) {
  auto& player = guest::at<SceneTimelinePlayer>(base, scene_timeline::kTimelinePlayer);
  const uint32_t slots = player.slotArray;
  auto slot = [&](uint32_t i) -> SceneTrackSlot& {
    return guest::at<SceneTrackSlot>(base, slots + sizeof(SceneTrackSlot) * i);
  };
  if (slot(0).active.get() != 0) player.currentSlot = 0;
  const int32_t current = player.currentSlot;
  for (uint32_t i = 1; i <= 4; ++i) {
    SceneTrackSlot& s = slot(i);
    if (s.active.get() == 0) continue;
    s.mode_argument = 0;
    s.active = 0;
    s.current_slot = 0;
    if (static_cast<int32_t>(i) == player.currentSlot.get()) player.currentSlot = -1;
  }
  // Only the eight slots exist; -1 is none.
  if (current < 0 || current >= scene_timeline::kSlotCount) return;
  SceneTrackSlot& s = slot(static_cast<uint32_t>(current));
  if (s.active.get() == 0) return;
  guest::fill_guest(base,
                    slots + sizeof(SceneTrackSlot) * static_cast<uint32_t>(current) +
                        offsetof(SceneTrackSlot, shotParams),
                    0, sizeof(s.shotParams));
  s.shotKind = 4;
  s.shotParamsSet = 1;
}

bool ambient_track_active(uint8_t* base) {
  const uint32_t slots =
      guest::at<SceneTimelinePlayer>(base, scene_timeline::kTimelinePlayer).slotArray;
  return guest::at<SceneTrackSlot>(base, slots + sizeof(SceneTrackSlot) * kAmbientTrack)
             .active.get() != 0;
}

}  // namespace

// Event scene exit (script fiber): r3 = event record (+0 kind), r4 = handed
// to the facility scene step. Kind 23 first waits for the loader and plays
// its facility scene to the end. Then the vacation decides what follows, the
// scene's tracks, fibers and asset slots are cleaned up, the ambient track
// comes back and the next display starts. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826CF468) {
  const uint32_t record = r32(ctx.r3);
  const uint64_t passed = ctx.r4;
  const uint32_t kind = load_u8(base, record);
  if (kind == kFacilityEvent) {
    sub_826E49E8(ctx, base);
    while (load_u8(base, kLoaderState) != kLoaderIdle) yield(ctx, base);
    do {
      yield(ctx, base);
      call(ctx, base, sub_825A1AA0, 0);
      call(ctx, base, sub_826E4AF8, record, passed);
    } while (r32(ctx.r3) == 0);
  }
  call(ctx, base, sub_826CDEF0, kind);
  store_u8(base, kSceneGirlByte, 0);
  store_u8(base, kSceneEnded, 1);
  end_scene_tracks(base);
  for (uint32_t slot : kSceneFibers) call(ctx, base, sub_8258CE60, slot);
  for (uint32_t word : kSceneWords) store_u32(base, word, 0);
  if (!ambient_track_active(base) && load_u8(base, kMenuSceneByte) == 1)
    call(ctx, base, sub_82418C88, scene_timeline::kTimelinePlayer, kAmbientTrack);
  // A running ambient track, restarted or not, is what the player shows.
  if (ambient_track_active(base))
    guest::at<SceneTimelinePlayer>(base, scene_timeline::kTimelinePlayer).currentSlot =
        static_cast<int32_t>(kAmbientTrack);
  for (uint32_t slot = 0; slot < kAssetSlots; ++slot) call(ctx, base, sub_8266F498, slot, 0);
  call(ctx, base, sub_824FE3A8, kind == kFacilityEvent ? 1 : 0);
  ctx.r3 = 1;
}

// The activity of the facility (r3 = none): the code of the facility in the
// slot of the day, stored as the event result. r3 = the code.
PPC_FUNC_IMPL(__imp__sub_826CF728) {
  store_u8(base, kEventFlag, 0);
  store_u32(base, items::kCurrentEvent.address, 0);
  call(ctx, base, sub_826B8B00, facility(base), guest::sign_extend(slot_of_day(base)));
  const uint32_t code = r32(ctx.r3) & 0xFF;
  store_u32(base, kEventResult, code);
  ctx.r3 = code;
}

// Event display teardown: the event's own teardown routine, the display's
// end, the title, the night activity as the vacation selection with the
// place choice behind it, the screen's 2D set reloaded into slot 25 and the
// scene fiber when it is enabled. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826CFDE0) {
  // The event table has eight entries; another id has no teardown routine.
  if (const uint32_t event = items::kCurrentEvent(base).get(); event < minigame::kEventCount)
    guest::call_indirect(ctx, base, load_u32(base, minigame::kEventEntryTable + 16 * event + 8));
  sub_824FE430(ctx, base);
  ctx.r6 = 0;
  draw_vacation_title(ctx, base, false);
  call(ctx, base, sub_82507FC8, kMenuSettingsMode);
  const uint32_t code = activity_code(ctx, base, 11);
  call(ctx, base, sub_8259BA60, code, other_asset_slot(base));
  call(ctx, base, sub_825A17F0, kPlaceChoiceWait, 0);

  store_u32(base, kResourceSlotWord, kResourceSlot);
  const uint32_t set = load_u32(base, kScreenSet);
  call(ctx, base, sub_824DBF68, kResourceSlot);
  store_u32(base, kSlotBuffer, set);
  call(ctx, base, sub_824DC0C0, set, kResourceSlot);
  call(ctx, base, sub_824DBC50, kResourceSlot, load_u32(base, kSlotBuffer));
  call(ctx, base, sub_824DC1C8, kResourceSlot);
  call(ctx, base, sub_825A17F0, kScreenSetWait, kResourceSlotWord);

  if (load_u8(base, kSceneFiberEnabled) != 0) call(ctx, base, sub_8258CD58, 5, kSceneFiber);
  ctx.r3 = 1;
}

// Closes the dialogue window and the panels of slots 26 and 9 and ends the
// place's sound. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D0140) {
  close_dialogue_window(ctx, base);
  close_slot(ctx, base, 26, 8);
  close_slot(ctx, base, 9, 8);
  sub_826E5238(ctx, base);
  ctx.r3 = 1;
}

// Closes the panel of slot 21 over 24 frames and sets the menu settings
// mode. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1C58) {
  close_slot(ctx, base, 21, 24);
  call(ctx, base, sub_82507FC8, kMenuSettingsMode);
  ctx.r3 = 1;
}

// Closes the panel of slot 18. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D3148) {
  close_slot(ctx, base, 18, 8);
  ctx.r3 = 1;
}

// Records the place: r3 = record Q (+2 facility code), r4 = 2-byte record P
// (+0 time slot, +1 place). P takes the time slot, the money counter shows
// the current girl's money at once, and outside the shop the girl and her
// partner are placed at P's place (only girls 0 to 8 and places 0 to 13 have
// a place byte). A facility with a scene starts it; the shop restarts its
// place scene. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D3588) {
  const uint32_t q = r32(ctx.r3), p = r32(ctx.r4);
  store_u8(base, p, static_cast<uint8_t>(items::kTimeSlot(base)));
  sub_826ED880(ctx, base);
  call(ctx, base, sub_826CDE68, load_u32(base, r32(ctx.r3)), 0);
  const uint32_t code = load_u8(base, q + 2);
  if (code != kShopFacility) {
    const uint32_t g = current_girl(ctx, base);
    const uint32_t place = load_u8(base, p + 1);
    if (g < kGirls && place <= kLastPlace) {
      if (const uint32_t partner = profile(base, g).partner; partner < kGirls)
        profile(base, partner).location = static_cast<uint8_t>(place);
      profile(base, g).location = static_cast<uint8_t>(place);
    }
  }
  call(ctx, base, sub_826E3E18, code);
  if (r32(ctx.r3) != 0) call(ctx, base, sub_826E48F8, 0);
  if (code == kShopFacility) {
    call(ctx, base, sub_8258CE60, 12);
    request_location_scene(ctx, base, activity_code(ctx, base, facility(base)));
  }
  store_u8(base, kScreenFlag, 0);
  ctx.r3 = 1;
}

// Sets up the activity of kind r3 (2 to 7) for the map handlers: the
// facility of the kind now becomes the visit's place and its scene is
// requested. A facility of 14 is none. r4, r5 not read.
PPC_FUNC_IMPL(__imp__sub_826D6A70) {
  const uint32_t kind = r32(ctx.r3);
  if (kind < 2 || kind > 7) return;
  call(ctx, base, sub_826CC110, kind, guest::sign_extend(items::kTimeSlot(base)));
  const uint32_t f = r32(ctx.r3);
  if (f == kNoFacility) return;
  VacationVisitState& v = visit_state(base);
  v.place = static_cast<int8_t>(f);
  v.cursor_place = static_cast<uint16_t>(f);
  v.shown_place = static_cast<uint16_t>(f);
  request_location_scene(ctx, base, activity_code(ctx, base, facility(base)));
}
