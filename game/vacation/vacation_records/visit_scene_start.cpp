// The start of a visit's scripted scene (screen 2 after the location menu):
// the previous scene cleared, the visit's script looked up by girl, place
// and time slot, the name plate, the assets of an item brought along, the
// wait for the asset streaming manager and the script interpreter started.
// A screen routine; it waits frames, so it runs on a script fiber.
#include "core/items/items.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/screen_manager/scene_tracks.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_title.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;
using guest::sign_extend;

constexpr uint32_t kVisitSettingsMode = 13;
constexpr uint32_t kPulseFiberSlot = 12;
constexpr uint32_t kSceneTrack = 6;
constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kItemAsset = 0x83DCBBFC;    // u16
constexpr uint32_t kSecondAsset = 0x83DCBBFE;  // u16, 0xFFFF none
constexpr uint16_t kNoAsset = 0xFFFF;
constexpr uint32_t kFirstPictureAsset = 706, kLastPictureAsset = 755;
constexpr uint32_t kItemIds = 794;
constexpr uint16_t kOutfitType = 2;
constexpr uint32_t kVisitAssetWords = 0x82AB0DB0;  // 8 bytes per girl, first word
constexpr uint32_t kNoVisitAsset = 75;
constexpr uint32_t kModelWaitPopup = 0x826E44A0;
constexpr uint8_t kNoCharacter = 255;

enum VisitKind : uint8_t { kPlainVisit = 0, kItemVisit = 1, kRandomVisit = 2, kStandByVisit = 3 };

void call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint64_t r3 = 0, uint64_t r4 = 0,
          uint64_t r5 = 0, uint64_t r6 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  f(ctx, base);
}

// The character code of girl v; a girl above 8 has none.
uint8_t character_code(const uint8_t* base, uint32_t v) {
  return v < items::kGirlCount ? guest::load_u8(base, items::kModelVariants + v) : kNoCharacter;
}

// The item's type; ids outside the definition table have none.
uint32_t item_type(const uint8_t* base, uint32_t item) {
  if (item >= kItemIds) return 0xFFFF;
  return guest::load_u16(base, items::definition_address(base, item));
}

// The picture asset of entry k of girl g's item list; none outside the
// lists or outside the picture assets.
uint16_t second_asset(const uint8_t* base, uint32_t g, int32_t k) {
  if (g >= items::kGirlCount || k < 0 || k >= static_cast<int32_t>(items::kListEntries))
    return kNoAsset;
  const uint32_t e = guest::load_u16(base, items::entry_address(g, static_cast<uint32_t>(k)) + 6);
  return e >= kFirstPictureAsset && e <= kLastPictureAsset ? static_cast<uint16_t>(e) : kNoAsset;
}

// An outfit brought along: its model, the girl's motion set and her visit
// sound bank, and the item override when either outfit is one of the
// linked outfits or her signature outfit.
void request_outfit(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t v) {
  call(ctx, base, sub_8266DA38, 1, item, character_code(base, v), 0);
  sub_826CA8B0(ctx, base);
  call(ctx, base, sub_82504A78, r32(ctx.r3));
  const uint32_t worn = r32(ctx.r3);  // -1: none
  const uint32_t signature = items::signature_outfit(base, v);
  if (items::is_linked_outfit(item) || items::is_linked_outfit(worn) || item == signature ||
      worn == signature)
    items::kAccessoryFilter(base) = 1;
  ctx.r7 = 0;
  call(ctx, base, sub_8266D040, 1, character_code(base, v), 0, 255);
  const uint32_t bank = v < items::kGirlCount
                            ? guest::load_u32(base, kVisitAssetWords + 8 * v) & 0xFFFF
                            : kNoVisitAsset;
  ctx.r7 = 1;
  ctx.r8 = 0;
  call(ctx, base, sub_8266FEE0, 6, 0, bank, 1);
}

// Requests the asset whose id lies at `id_word` into object model slot
// `slot` and lets the screen manager wait for it while it has room. No
// wait is pushed for the id 0xFFFF: its wait callback never reports it
// loaded, and the screen's transition would wait for ever.
void request_and_wait(PPCContext& ctx, uint8_t* base, uint32_t id_word, uint32_t slot) {
  const uint16_t id = guest::load_u16(base, id_word);
  call(ctx, base, sub_8259E390, id, slot, 0);
  if (id != kNoAsset) call(ctx, base, sub_825A17F0, kModelWaitPopup, id_word);
}

void bring_item(PPCContext& ctx, uint8_t* base) {
  uint32_t item;
  int32_t k;
  {
    guest::Frame frame(ctx, base, 112);
    const uint32_t index = frame.local(80);
    guest::store_u32(base, index, static_cast<uint32_t>(-1));
    call(ctx, base, sub_826E5AA8, index);
    item = r32(ctx.r3) & 0xFFFF;
    k = static_cast<int32_t>(guest::load_u32(base, index));
  }
  guest::store_u16(base, kItemAsset, static_cast<uint16_t>(item));
  sub_826CA8B0(ctx, base);
  guest::store_u16(base, kSecondAsset, second_asset(base, r32(ctx.r3) & 0xFF, k));
  if (item_type(base, item) == kOutfitType)
    request_outfit(ctx, base, item, vacation::visit_state(base).visit_girl);
  request_and_wait(ctx, base, kItemAsset, 1);
  request_and_wait(ctx, base, kSecondAsset, 2);
}

}  // namespace

// Screen entry of a visit's scene: r4 = the screen's parameter record (+8
// the script's running time, +12 its id). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D7170) {
  const uint32_t params = r32(ctx.r4);
  call(ctx, base, sub_82507FC8, kVisitSettingsMode);

  vacation::VacationVisitState& visit = vacation::visit_state(base);
  visit.preview_rect[0] = guest::load_f32(base, 0x823EBD40);
  guest::store_u16(base, 0x839725EC, 0xFFFF);
  visit.preview_rect[1] = guest::load_f32(base, 0x823EBD3C);
  guest::store_u32(base, 0x839725B8, 0);
  visit.preview_rect[2] = guest::load_f32(base, 0x8206434C);
  visit.preview_rect[3] = guest::load_f32(base, 0x8206434C);
  guest::store_u32(base, 0x83971630, 1);
  guest::store_u8(base, 0x83971374, 0);
  guest::store_u8(base, 0x83971375, 255);

  call(ctx, base, sub_8258CE60, kPulseFiberSlot);
  // Only a slot of the 2D resource table is unloaded (-1: there was none).
  const int32_t previous = vacation::scene_state(base).previous_slot;
  if (previous >= 0 && previous < drawing_2d::kResource2DSlotCount)
    call(ctx, base, sub_824DBF68, static_cast<uint32_t>(previous));
  call(ctx, base, sub_826CDEF0, sign_extend(-2));
  call(ctx, base, sub_826CF340, 3, sign_extend(-1), sign_extend(-2));
  vacation::scene_state(base).scene_active = 0;
  guest::store_u32(base, 0x82E2DD24, 0);

  if (!screens::scene_track_active(base, kSceneTrack) && guest::load_u8(base, kSceneByte) == 1)
    call(ctx, base, sub_82418C88, scene_timeline::kTimelinePlayer, kSceneTrack);
  if (screens::scene_track_active(base, kSceneTrack))
    screens::scene_player(base).currentSlot = static_cast<int32_t>(kSceneTrack);

  guest::store_u8(base, params + 24, 0);
  guest::store_u8(base, params + 25, 1);
  call(ctx, base, sub_826E41F0, vacation::visit_state(base).visit_girl,
       sign_extend(vacation::visit_state(base).place), sign_extend(items::kTimeSlot(base)));
  const uint16_t script = guest::load_u16(base, r32(ctx.r3));
  guest::store_u16(base, params + 12, script);
  guest::store_u32(base, params + 16, 0);

  vacation::draw_vacation_title(ctx, base, false);
  const uint8_t kind = vacation::menu_window(base).visit_kind;
  if (kind == kItemVisit) bring_item(ctx, base);
  sub_826E3E78(ctx, base);

  call(ctx, base, sub_824BF888, script, 255, 4, 0);
  call(ctx, base, sub_824BEE88, script);
  guest::store_u32(base, params + 8, r32(ctx.r3));

  guest::Frame frame(ctx, base, 160);
  const uint32_t thread = frame.local(80);
  call(ctx, base, sub_824C0558, thread);
  if (kind == kRandomVisit || kind == kStandByVisit) guest::store_u32(base, thread + 4, 0);

  call(ctx, base, sub_8266BE40, 0, 0);
  while (sound_manager::asset_manager(base).set_state != sound_manager::kSlotIdle)
    call(ctx, base, sub_826CC548, 1);
  call(ctx, base, sub_8266EA50, 0);

  call(ctx, base, sub_824B8AB0, script, 0, thread);
  call(ctx, base, sub_824F02D8, 0);
  call(ctx, base, sub_8259FCA8, 1);
  sub_825A1850(ctx, base);
  ctx.r3 = 1;
}
