// The vacation girl-selection screen: a list menu of the nine girls in UI
// window slot 21 over the vacation scene, with the girls' pair icons. The
// entry builds the scene, the display entries and the list; the update draws
// the list and, once the text channels are idle, runs the menu logic or,
// after a selection, changes to screen 1. The selection step starts the
// vacation with the girl of the chosen row. The routines run on the
// game-flow fiber; the entry gives the fiber up while it waits.
#include "ui/screen_manager/scene_tracks.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_title.h"
#include "vacation/vacation_records/vacation_scene_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

// Parameter record (the screen-table entry's argument word).
constexpr uint32_t kParamGirl = 1, kParamStep = 4, kParamFrames = 8;
constexpr uint32_t kParamByte48 = 48, kParamByte49 = 49, kParamWord52 = 52;
constexpr uint32_t kChoosing = 0, kSelected = 1;
constexpr uint8_t kNoGirl = 254;

constexpr uint32_t kList = 0x833B94C0;      // the list of UI layer 1
constexpr uint32_t kGirlRows = 0x82AAE0E4;  // 8-byte rows, byte +0 the girl
constexpr uint32_t kRows = 9;
constexpr uint32_t kListSlot = 21;
constexpr uint32_t kMenuFlag = 0x82E2D88C;  // 0: the vacation menu state is not set up
constexpr uint32_t kMainScreen = 1;
constexpr int32_t kNoReturn = 4;  // ScreenManager +32 value kept by a change
constexpr uint32_t kTextChannelWord = 0x833DE530;

constexpr uint32_t kSceneByte = 0x833B851B;
constexpr uint32_t kAmbientTrack = 6;
constexpr uint32_t kSceneTable = 0x82AB0230;  // 8-byte rows: asset entry, scene word
constexpr uint32_t kShownSlot = 0x833B745F, kKeepRegistry = 0x833B4C68;
constexpr uint32_t kSceneActive = 0x82E2DD24, kSceneReset = 0x82E2DD28;
constexpr uint32_t kSceneSlot = 0x82E2DDD4, kViewMode = 0x82E2DDD8;
constexpr uint32_t kLoadRequest = 0x833B8514;
constexpr uint32_t kRequestPending = 0x839472D8;

constexpr uint32_t kTextOwner = 0x833BC720, kTextItem = 0x833BC7AC, kTextTemplate = 0x833BC6C0;
constexpr uint32_t kLayoutWord = 0x833B959C, kWindowByte = 0x833B94DC;

// Dialogue window placement.
constexpr uint32_t kPlacementWidth = 0x83DC8680;
constexpr uint32_t kLineCount = 0x833BE2D8;
constexpr uint32_t kLineScale = 0x82BF6D94;
constexpr uint32_t kDialogueMode = 0x833BC37D, kDialogueX = 0x833BC388, kDialogueY = 0x833BC38A;
constexpr uint32_t kDialogueWidth = 0x833BC38C, kDialogueHeight = 0x833BC390;
constexpr uint32_t kDialogueRight = 0x833BC396, kDialogueY2 = 0x833BC39A;
constexpr uint32_t kDialogueWidth2 = 0x833BC39C;

int32_t call_r3(PPCContext& ctx, uint8_t* base, PPCFunc* f) {
  f(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

uint32_t ambient_row(uint8_t* base) { return kSceneTable + 8 * scene_state(base).ambient.get(); }

// Track slot 6 carries the ambient scene: started again when it stopped
// while the menu scene is up, and made the player's current slot.
void keep_ambient_track(PPCContext& ctx, uint8_t* base) {
  if (!screens::scene_track_active(base, kAmbientTrack) && load_u8(base, kSceneByte) == 1) {
    ctx.r3 = scene_timeline::kTimelinePlayer;
    ctx.r4 = kAmbientTrack;
    sub_82418C88(ctx, base);
  }
  if (screens::scene_track_active(base, kAmbientTrack))
    screens::scene_player(base).currentSlot = static_cast<int32_t>(kAmbientTrack);
}

// The asset slot of the ambient scene, assigned when none holds it.
uint32_t ambient_asset_slot(PPCContext& ctx, uint8_t* base) {
  const uint32_t id = load_u8(base, ambient_row(base));
  ctx.r3 = id;
  if (call_r3(ctx, base, sub_82671518) == -1) {
    ctx.r3 = 255;
    ctx.r4 = id;
    ctx.r5 = 0;
    sub_82671488(ctx, base);
  }
  ctx.r3 = id;
  return static_cast<uint32_t>(call_r3(ctx, base, sub_82671518));
}

// The display entries of the screen, each loaded before the next.
void load_display_entries(PPCContext& ctx, uint8_t* base) {
  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t ones = frame.local(0x50);
    for (uint32_t k = 0; k < kRows; ++k) store_u32(base, ones + 4 * k, 1);
    ctx.r3 = ones;
    sub_824C2680(ctx, base);
  }
  for (int pass = 0; pass < 2; ++pass) {
    sub_824C39E0(ctx, base);
    sub_824C2E70(ctx, base);
    sub_824C3DA0(ctx, base);
  }
}

// The scene of the ambient row on the player's current track.
void start_scene(PPCContext& ctx, uint8_t* base) {
  store_u8(base, kLoadRequest, 1);
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t block = frame.local(0x50);
    guest::fill_guest(base, block, 0, 48);
    store_u32(base, block + 4, 1);
    store_u32(base, block + 8, 2);
    store_u32(base, block + 20, load_u32(base, ambient_row(base) + 4));
    ctx.r3 = scene_timeline::kTimelinePlayer;
    ctx.r4 = static_cast<uint32_t>(screens::scene_player(base).currentSlot.get());
    ctx.r5 = 3;
    ctx.r6 = block;
    sub_82418D10(ctx, base);
  }
  store_u32(base, kViewMode, 0);
  store_u32(base, kSceneReset, 1);
  if (load_u8(base, kKeepRegistry) != 1) sub_825C03E0(ctx, base);
}

// The half-second fade item of the text layer.
void start_text_item(PPCContext& ctx, uint8_t* base) {
  const uint8_t head[4] = {0, 1, 0, 1};
  guest::copy_to_guest(base, kTextTemplate, head, sizeof(head));
  store_u8(base, kTextTemplate + 16, 1);
  store_u8(base, kTextTemplate + 17, 0);
  store_u8(base, kTextTemplate + 28, 0);
  store_u16(base, kTextTemplate + 8, 30);
  store_u16(base, kTextTemplate + 10, 0);
  store_u32(base, kTextTemplate + 4, 1);
  ctx.r3 = kTextOwner;
  ctx.r4 = kTextItem;
  ctx.r5 = kTextTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void list_window(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t frames, uint32_t delay) {
  ctx.r3 = kListSlot;
  ctx.r4 = frames;
  ctx.r5 = delay;
  f(ctx, base);
}

// The list pop-up goes: layer 1 becomes the pop-up layer and its transition
// is asked to close.
void close_pop_up(PPCContext& ctx, uint8_t* base) {
  store_u32(base, kPopUpWord, 1);
  close_request(ctx, base, kTransitions[1], kTransitionDescriptor);
}

}  // namespace

// Girl-selection entry: r3 = ScreenManager, r4 = parameter record. Waits
// frames. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1180) {
  const uint32_t params = guest::r32(ctx.r4);
  ctx.r3 = 16;
  sub_82507FC8(ctx, base);
  scene_state(base).scene_active = 0;
  store_u32(base, kSceneActive, 0);
  keep_ambient_track(ctx, base);

  const uint32_t slot = ambient_asset_slot(ctx, base);
  scene_state(base).asset_slot = static_cast<uint8_t>(slot);
  store_u8(base, kShownSlot, static_cast<uint8_t>(slot));
  store_u32(base, kSceneSlot, slot);

  draw_vacation_title(ctx, base, false);
  show_pair_icons(ctx, base);

  store_u32(base, params + kParamFrames, 0);
  store_u8(base, params + kParamByte48, 2);
  store_u32(base, params + kParamWord52, 0);
  store_u32(base, params + kParamStep, kChoosing);
  store_u8(base, params + kParamGirl, kNoGirl);
  store_u8(base, params + kParamByte49, kNoGirl);
  start_fiber(ctx, base, 5, kSceneFiber);

  load_display_entries(ctx, base);
  while (load_u8(base, kRequestPending) == 1) {
    ctx.r3 = 1;
    sub_826CC548(ctx, base);
  }
  start_scene(ctx, base);

  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  start_text_item(ctx, base);

  store_u32(base, kLayoutWord, 1);
  ctx.r3 = 1;
  ctx.r4 = kRows;
  ctx.r5 = kRows;
  ctx.r6 = 100;
  ctx.r7 = 100;
  sub_824C5D70(ctx, base);
  store_u8(base, kWindowByte, 1);
  store_u32(base, params + kParamStep, kChoosing);
  list_window(ctx, base, sub_824C4258, 24, 30);
  ctx.r3 = 1;
}

// Girl-selection update: r3 = ScreenManager, r4 = parameter record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1518) {
  const uint32_t manager = guest::r32(ctx.r3), params = guest::r32(ctx.r4);
  ctx.r3 = kList;
  sub_8259CD50(ctx, base);
  screens::ScreenManager& m = screens::manager(base);
  const int32_t mode = m.state;
  if (mode == 0) store_u32(base, kTextChannelWord, 0);
  if ((mode == 0 || mode == 1) && text_channels_idle(base)) {
    const uint32_t step = load_u32(base, params + kParamStep);
    if (step == kChoosing) {
      ctx.r3 = manager;
      ctx.r4 = params;
      ctx.r5 = kMenuInput;
      sub_826D1800(ctx, base);
    } else if (step == kSelected) {
      if (m.history_mode != kNoReturn) m.history_mode = 0;
      ctx.r3 = kMainScreen;
      sub_825A15D8(ctx, base);
    }
  }
  ctx.r3 = 1;
}

// Selection step of the menu logic: r4 = parameter record. The first
// selection starts the vacation with the girl of the chosen row; every call
// closes the list pop-up and the dialogue. No result.
PPC_FUNC_IMPL(__imp__sub_826D1618) {
  const uint32_t params = guest::r32(ctx.r4);
  if (load_u32(base, params + kParamStep) == kChoosing) {
    close_pop_up(ctx, base);
    list_window(ctx, base, sub_824C42E0, 24, 0);
    ctx.r3 = kList;
    const auto row = static_cast<uint32_t>(call_r3(ctx, base, sub_824C4B80));
    // The row table has one row per list row.
    ctx.r3 = load_u8(base, kGirlRows + 8 * (row < kRows ? row : 0));
    sub_826CAC10(ctx, base);
    if (load_u32(base, kMenuFlag) == 0) {
      ctx.r3 = 1;
      sub_8259ABB0(ctx, base);
    }
  }
  store_u32(base, params + kParamStep, kSelected);
  store_u32(base, params + kParamFrames, 0);
  close_pop_up(ctx, base);
  close_request(ctx, base, kDialogueWindow, kDialogueDescriptor);
}

// Girl-selection leave: the list pop-up, the list window and the dialogue
// close. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1B40) {
  close_pop_up(ctx, base);
  list_window(ctx, base, sub_824C42E0, 24, 0);
  close_request(ctx, base, kDialogueWindow, kDialogueDescriptor);
  ctx.r3 = 1;
}

// Dialogue window placement of the screen: centred for a 1,044-wide window at
// y 600, as high as twice the scaled line count plus 6. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1C90) {
  const auto x = static_cast<uint16_t>((load_u32(base, kPlacementWidth) - 1044) >> 1);
  store_u8(base, kDialogueMode, 2);
  store_u16(base, kDialogueX, x);
  store_u16(base, kDialogueY, 600);
  store_u16(base, kDialogueY2, 600);
  const uint16_t width = guest::load_u16(base, kDialogueWidth);
  store_u16(base, kDialogueWidth2, width);
  store_u16(base, kDialogueRight, static_cast<uint16_t>(x + width));
  const auto lines = static_cast<int32_t>(load_u32(base, kLineCount));
  const int32_t h = guest::to_s32(static_cast<float>(lines) * guest::load_f32(base, kLineScale));
  store_u16(base, kDialogueHeight, static_cast<uint16_t>(2 * static_cast<uint32_t>(h) + 6));
  ctx.r3 = 1;
}
