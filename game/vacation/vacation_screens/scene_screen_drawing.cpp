// Drawing of the two scene playlist screens, once a frame: the girl choice
// screen (backdrop, side panel, profile panel with the girl's name, the
// information panel and the strip of the nine positions) and the playlist
// editor (backdrop, the catalogue and playlist rows, the row frames and, in
// the item carousel, the five items with the middle one's name). Both only
// draw what the screens' state machines left in the SceneScreenBlock and the
// editor's display record.
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_screens/scene_screen_block.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using velra::game::front_end::call_routine;

namespace {

constexpr uint32_t kChoiceFade = 0x83420484;
constexpr uint32_t kPresentationLevel = 0x8340F334;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kRowTarget = 0x821CE7D4;
constexpr uint32_t kCarouselTarget = 0x823EC14C;
constexpr uint32_t kNameScale = 0x82064468;
constexpr uint32_t kNameTexts = 0xE0062;  // name text id of girl value 0

// Block offsets of the drawn records and their level words.
constexpr uint32_t kStrip = 89156, kStripLevel = 89196;
constexpr uint32_t kSidePanel = 89304, kSideLevel = 89380;
constexpr uint32_t kProfile = 89408, kProfileLevel = 89484;
constexpr uint32_t kInfoPanel = 89488, kInfoLevel = 89564;
constexpr uint32_t kCarouselKeys = 89572, kDrawOrder = 89592;
constexpr uint32_t kRemoval = 89144;

// A colour word: white with the alpha of level x the alpha scale.
uint32_t faded_white(const uint8_t* base, float level) {
  const float alpha = level * guest::load_f32(base, kAlphaScale);
  return static_cast<uint32_t>(static_cast<uint8_t>(guest::to_s32(alpha))) << 24 | 0x00FFFFFFu;
}

void presentation(PPCContext& ctx, uint8_t* base, float level) {
  call_routine(ctx, base, sub_82460E68);
  guest::store_f32(base, kPresentationLevel, level);
}

void layout_element(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_824E40C0, {10, 0});
}

void row_frame(PPCContext& ctx, uint8_t* base, uint32_t target, int32_t selection, uint32_t shown) {
  ctx.r3 = kSceneScreenDisplay;
  ctx.f1 = guest::load_f32(base, target);
  ctx.r5 = guest::sign_extend(selection);
  ctx.r6 = shown;
  sub_824FD2A0(ctx, base);
}

void framed_panel(PPCContext& ctx, uint8_t* base, uint32_t direction) {
  call_routine(ctx, base, sub_824FC588, {kSceneScreenDisplay, direction});
}

void editor_common(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t g, float level) {
  const SceneScreenBlock& b = scene_block(base, block);
  call_routine(ctx, base, sub_824FA8E0, {kSceneScreenDisplay});
  presentation(ctx, base, level);
  layout_element(ctx, base);
  call_routine(ctx, base, sub_824FA988,
               {kSceneScreenDisplay, guest::sign_extend(b.catalogue_cursor[g]),
                block + offsetof(SceneScreenBlock, catalogues) + 8808 * g});
  call_routine(ctx, base, sub_826EE240, {block + kRemoval});
  call_routine(ctx, base, sub_824FAFF0,
               {kSceneScreenDisplay, guest::sign_extend(b.playlist_cursor[g]),
                block + offsetof(SceneScreenBlock, playlists) + 1096 * g, block + kRemoval});
}

void carousel(PPCContext& ctx, uint8_t* base, uint32_t block, float level) {
  uint32_t k[5];
  for (uint32_t i = 0; i < 5; ++i) k[i] = guest::load_u32(base, block + kCarouselKeys + 4 * i);
  const uint32_t order[5] = {k[2], k[3], k[1], k[4], k[0]};
  for (uint32_t i = 0; i < 5; ++i) guest::store_u32(base, block + kDrawOrder + 4 * i, order[i]);
  call_routine(ctx, base, sub_824FB938, {kSceneScreenDisplay, block + kDrawOrder, 5});
  call_routine(ctx, base, sub_824FBAA0, {kSceneScreenDisplay});
  call_routine(ctx, base, sub_824FC0E8, {kSceneScreenDisplay, block + kCarouselKeys, 5});
  const uint32_t text = call_routine(ctx, base, sub_825035F0, {k[2]});
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x60);
  call_routine(ctx, base, sub_82432818, {element, text, 0, 640, 580, 0});
  guest::store_u8(base, element + 20, 80);
  const float scale = guest::load_f32(base, kNameScale);
  guest::store_f32(base, element + 28, scale);
  guest::store_f32(base, element + 32, scale);
  const uint32_t colour = guest::load_u32(base, element + 16);
  guest::store_u32(base, element + 16,
                   (colour & 0x00FFFFFFu) | (faded_white(base, level) & 0xFF000000u));
  call_routine(ctx, base, sub_824DF368, {element, 0});
}

}  // namespace

// Girl choice screen drawing for block r3 (nothing while a playlist plays,
// state 3, or in a state past 6).
PPC_FUNC_IMPL(__imp__sub_826F02F0) {
  const uint32_t block = guest::r32(ctx.r3);
  const SceneScreenBlock& b = scene_block(base, block);
  const uint32_t state = b.choice_state;
  if (state == 3 || state > 6) return;
  const uint32_t g = b.girl;
  const float level = guest::load_f32(base, kChoiceFade);
  presentation(ctx, base, level);
  layout_element(ctx, base);
  guest::store_f32(base, block + kSideLevel, level);
  call_routine(ctx, base, sub_824EB038, {block + kSidePanel, g});
  guest::store_f32(base, block + kProfileLevel, level);
  call_routine(ctx, base, sub_824ECD78, {block + kProfile});
  call_routine(ctx, base, sub_824ED090, {block + kProfile, g});

  call_routine(ctx, base, sub_82460E68);
  const uint32_t t = block + kProfile;
  guest::store_u16(base, t + 0, 40);
  guest::store_u16(base, t + 2, 257);
  guest::store_u32(base, t + 4, kNameTexts + g);
  guest::store_f32(base, t + 12, guest::load_f32(base, 0x823EC044));
  guest::store_f32(base, t + 16, guest::load_f32(base, 0x823EC040));
  guest::store_u8(base, t + 20, 2);
  guest::store_u8(base, t + 21, 32);
  guest::store_u8(base, t + 23, guest::load_u8(base, t + 23) | 12);
  const float one = guest::load_f32(base, kOne);
  guest::store_f32(base, t + 24, one);
  guest::store_f32(base, t + 28, one);
  guest::store_u32(base, t + 32, 0xFFFFFFFFu);
  guest::store_u32(base, t + 36, faded_white(base, guest::load_f32(base, block + kProfileLevel)));
  call_routine(ctx, base, sub_824DF1C8, {t});

  guest::store_f32(base, block + kInfoLevel, level);
  call_routine(ctx, base, sub_824E9F60, {block + kInfoPanel, 0});
  guest::store_f32(base, block + kStripLevel, level);
  call_routine(ctx, base, sub_824EA410,
               {block + kStrip, block + offsetof(SceneScreenBlock, choice_cursor), 0, 0});
}

// Playlist editor drawing for block r3, by the editor's state (nothing during
// the scene preview, states 5 to 9).
PPC_FUNC_IMPL(__imp__sub_826F1F90) {
  const uint32_t block = guest::r32(ctx.r3);
  const SceneScreenBlock& b = scene_block(base, block);
  const uint32_t state = b.editor_state;
  const uint32_t g = b.girl;
  if (g >= kSceneGirls) return;
  auto& d = guest::at<SceneScreenDisplay>(base, kSceneScreenDisplay);
  const float level = d.fade;
  const int32_t selection = b.catalogue_cursor[g];
  switch (state) {
    case 0:
    case 4:
    case 10:
    case 11: {
      const uint32_t k = b.saved_editor_state == 1 ? 1 : 0;
      editor_common(ctx, base, block, g, level);
      row_frame(ctx, base, kRowTarget, selection, k);
      framed_panel(ctx, base, 1 - k);
      return;
    }
    case 1:
      editor_common(ctx, base, block, g, level);
      row_frame(ctx, base, kRowTarget, selection, 1);
      framed_panel(ctx, base, 0);
      call_routine(ctx, base, sub_824FDFF8, {kSceneScreenDisplay});
      return;
    case 2:
      editor_common(ctx, base, block, g, level);
      row_frame(ctx, base, kRowTarget, selection, 0);
      framed_panel(ctx, base, 1);
      guest::at<SceneScreenDisplay>(base, kSceneScreenDisplay).level78 =
          guest::load_f32(base, kRowTarget);
      return;
    case 3:
      editor_common(ctx, base, block, g, level);
      row_frame(ctx, base, kCarouselTarget, selection, 1);
      framed_panel(ctx, base, 0);
      call_routine(ctx, base, sub_824FE1D0, {kSceneScreenDisplay});
      carousel(ctx, base, block, level);
      return;
    default: return;
  }
}
