// The shop screen's entry, leave and final routines. The entry prepares the
// shop when the screen opens (place sound, 2D layout, list, money counter,
// shop kind and pages) and leaves it waiting on message sequence 0 for the
// page's assets, after which the state machine starts in state 0. The leave
// routine ends every presentation the shop owns and settles a pending event
// of the time slot. A screen routine; the entry waits frames, so it runs on
// the game-flow fiber.
#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/shop_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kPlaceSounds = 0x82B82E58;
constexpr uint32_t kPlaceCodes = 0x833B851C;  // u8 place code by loaded place
constexpr uint32_t kPlaceByte = 0x833B745F;
constexpr uint32_t kUnitVolume = 0x82063DE0;
constexpr uint32_t kSoundIds = 0x839866A0;  // address of the SoundIdTable
constexpr uint32_t kShopSettingsMode = 8;
constexpr uint32_t kLayoutWord = 0x82BFC8C0;
constexpr uint32_t kLayerRecord = 0x83975784;
constexpr uint32_t kLayerPlace = kLayerRecord + 0x19;
constexpr uint32_t kLayoutSequence = 0x82AAE018;
constexpr uint32_t kLayoutEntries = 6;
constexpr uint32_t kScreenTableRecord = 0x82C089F4;  // word +0x5C of the vacation screen table
constexpr uint32_t kListRectangle = 0x30;            // word of that record
constexpr uint32_t kMessageWaitByte = 0x834BC968;
constexpr uint32_t kGameMode = 0x833B84C8;
constexpr uint32_t kPlaceChanged = 0x833B8514, kSceneRestart = 0x82E2DD28;
constexpr uint32_t kKeepSceneSlots = 0x833B4C68;
constexpr uint32_t kCurrentTrack = 0x839BC4B8;
constexpr uint32_t kSceneValue = 738;
constexpr uint32_t kListStyle = 0x83DCA2C0;
constexpr uint32_t kStyleA = 0x821CE7D4, kStyleB = 0x821944FC;
constexpr uint32_t kFirstPageCount = 0x82BF5D00;
constexpr uint32_t kDialogueMode = 0x833BC3A3;
constexpr uint32_t kFirstUse = 0x83971634;
constexpr uint32_t kShopWindowSlot = 19;
constexpr uint32_t kTimeSlotCounter = 0x83989EA7;
constexpr uint32_t kTimeSlotEvents = 0x82AB070C;  // nine 4-byte entries, event id at +0
constexpr uint32_t kTimeSlotEventCount = 9;
constexpr uint32_t kSpecialFacility = 11;
constexpr uint32_t kVacationMode = 4;

uint32_t place_sound(const uint8_t* base) {
  return load_u32(base, kPlaceSounds + 4 * load_u8(base, kPlaceCodes + load_u8(base, kPlaceByte)));
}

// Pages of a facility's shop: two for the first clothes shop and the
// customisation shop, three for the second clothes shop, one for the others.
uint8_t facility_pages(int32_t facility) {
  switch (facility) {
    case 6:
    case 8: return 2;
    case 7: return 3;
    default: return 1;
  }
}

void set_settings_mode(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kShopSettingsMode;
  sub_82507FC8(ctx, base);
}

// Facility 11 moves the scene to the layer's place and starts its scene
// track with the shop's scene.
void start_special_scene(PPCContext& ctx, uint8_t* base) {
  store_u8(base, kPlaceByte,
           load_u32(base, kGameMode) == kVacationMode ? load_u8(base, kLayerPlace) : 0xFF);
  const uint8_t keep = load_u8(base, kKeepSceneSlots);
  store_u8(base, kPlaceChanged, 1);
  store_u32(base, kSceneRestart, 1);
  if (keep != 1) sub_825C03E0(ctx, base);
  request_scene_track(ctx, base, load_u32(base, kCurrentTrack), 1, kSceneValue);
  ctx.r3 = 1;
  sub_8259FCA8(ctx, base);
}

void set_up_list(PPCContext& ctx, uint8_t* base, uint32_t list, int32_t facility) {
  store_u32(base, kListStyle + 4, load_u32(base, kStyleA));
  store_u32(base, kListStyle + 0xC, load_u32(base, kStyleA));
  store_u32(base, kListStyle + 8, load_u32(base, kUnitVolume));
  store_u32(base, kListStyle + 0x10, load_u32(base, kStyleB));
  const uint8_t bytes[4] = {0, 1, 5, 5};
  for (uint32_t k = 0; k < 4; ++k) store_u8(base, kListStyle + 0x14 + k, bytes[k]);
  auto& l = guest::at<ui::UiList>(base, list);
  l.mode = 1;
  l.element = kListStyle;
  l.flag28 = 0;
  l.count = facility >= 6 && facility <= 8 ? int16_t{12}
                                           : static_cast<int16_t>(load_u32(base, kFirstPageCount));
  ctx.r3 = list;
  sub_824C6AF0(ctx, base);
  l.timing64 = 10;
  l.timing66 = 3;
  l.timing68 = 7;
}

}  // namespace

// Shop entry: r3 = ScreenManager, r4 = the VacationVisitState. Prepares the
// shop and leaves it in state 17 with the pending state 0, message sequence
// 0 waiting for the page's assets. Blocks the game-flow fiber while the 2D
// layout loads and while message entry 2 is busy. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D7AA0) {
  const uint32_t manager = r32(ctx.r3);
  VacationVisitState& b = visit_state(base);
  ctx.r3 = screens::kSoundManager(base).get();
  ctx.r4 = place_sound(base);
  ctx.r6 = 1;
  ctx.r7 = sign_extend(-1);
  ctx.f1 = load_f32(base, kUnitVolume);
  sub_82666DA0(ctx, base);
  sub_826CC1C8(ctx, base);
  set_settings_mode(ctx, base);
  const int32_t facility = b.place;
  if (facility == static_cast<int32_t>(kSpecialFacility)) {
    sub_826CA8B0(ctx, base);
    sub_82505288(ctx, base);
  }
  ctx.r3 = manager;
  ctx.r4 = load_u32(base, kLayoutWord);
  ctx.r5 = kLayerRecord;
  ctx.r6 = kLayoutSequence;
  ctx.r7 = kLayoutEntries;
  sub_8259BE58(ctx, base);
  sub_826CC758(ctx, base);
  b.collection_at_entry = static_cast<uint8_t>(ctx.r3);
  sub_826B6CF8(ctx, base);
  const uint32_t rectangle = load_u32(base, load_u32(base, kScreenTableRecord) + kListRectangle);
  for (uint32_t k = 0; k < 4; ++k) {
    const float v = load_f32(base, rectangle + 4 + 4 * k);
    b.preview_rect[k] = static_cast<float>(guest::to_s32(v));
  }
  while (load_u8(base, kMessageWaitByte) != 0xFF) {
    ctx.r3 = 1;
    sub_826CC548(ctx, base);
  }
  if (facility == static_cast<int32_t>(kSpecialFacility)) start_special_scene(ctx, base);
  const uint32_t list = b.shop_list_record.get();
  set_up_list(ctx, base, list, facility);
  sub_826ED880(ctx, base);
  ctx.r3 = load_u32(base, r32(ctx.r3));
  ctx.r4 = 0;
  sub_826CDE68(ctx, base);
  b.paid = 0;
  b.greeted = 0;
  b.state_frames = 0;
  b.purchases = 0;
  b.shop_mode = 17;
  b.previous_state = 17;
  ctx.r3 = sign_extend(facility);
  sub_826B8CC8(ctx, base);
  b.shop_list = static_cast<int8_t>(ctx.r3);
  b.shop_page = 0;
  b.variant_asset = 0xFFFF;
  b.page_count = facility_pages(facility);
  ctx.r3 = sign_extend(facility);
  sub_826B6EF8(ctx, base);
  store_u8(base, kDialogueMode, 0);
  wait_for_page_assets(ctx, base);
  b.pending_state = 0;
  show_shop_preview(ctx, base, 0, shop_cursor(ctx, base), 0xFFFF);
  ctx.r3 = 1;
}

// Shop leave: r3 = ScreenManager, r4 = the VacationVisitState. Stops the
// money counter's tick, closes window 19 and the dialogue window, clears the
// preview and stops the place sound. An event pending for this time slot
// marks the events up to it reached and reopens the slot's places. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D7FC0) {
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t parameter = frame.local(0x50);
    store_u32(base, parameter, 2);
    ctx.r3 = screens::kSoundManager(base).get();
    ctx.r4 = 0;
    ctx.r5 = load_u32(base, load_u32(base, kSoundIds) + 4);
    ctx.r6 = sign_extend(-2);
    ctx.r7 = sign_extend(-1);
    ctx.r8 = sign_extend(-2);
    ctx.r9 = parameter;
    sub_82667B00(ctx, base);
  }
  ctx.r3 = kShopWindowSlot;
  ctx.r4 = 15;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
  ctx.r3 = kDialogueWindow;
  ctx.r4 = kDialogueDescriptor;
  ctx.r5 = 15;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
  store_u8(base, kDialogueMode, 0xFF);
  show_shop_preview(ctx, base, 0, 0, sign_extend(-1));
  const auto counter = sign_extend(static_cast<int8_t>(load_u8(base, kTimeSlotCounter)));
  ctx.r3 = counter;
  ctx.r4 = 1;
  sub_826CC098(ctx, base);
  const auto event = static_cast<int32_t>(r32(ctx.r3));
  if (event != -1) {
    auto& reached = records::game_state(base).event_done;
    for (uint32_t i = 0; i < kTimeSlotEventCount; ++i) {
      reached[i] = 1;
      if (load_u8(base, kTimeSlotEvents + 4 * i) == static_cast<uint8_t>(event)) break;
    }
    ctx.r3 = counter;
    sub_826CBA00(ctx, base);
  }
  set_settings_mode(ctx, base);
  sub_826E5238(ctx, base);
  ctx.r3 = 1;
}

// Shop final: clears the vacation screens' first-use flag. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D8130) {
  store_u8(base, kFirstUse, 0);
  ctx.r3 = 1;
}
