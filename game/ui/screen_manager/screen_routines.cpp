// Small routines of the screen table: the script screen that returns near the
// script's end or on back, the back-only screen, the routines that only open
// or close the text-channel element, the draw routine of one 2D element with
// the screen fade, and the routines of the vacation-mode screen. All have the
// screen-routine form (r3 = manager, r4 = argument, r3 = 1).
#include "ui/drawing_2d/resource_slots.h"
#include "ui/screen_manager/screen_routine.h"
#include "ui/screen_manager/title_menu.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kScriptFrame = 0x833B4C84;
constexpr int32_t kScriptEndMargin = 17;
constexpr uint32_t kElementDescriptor = 0x823BFA5C;
constexpr uint8_t kElementAlphaStyle = 85;

constexpr uint32_t kVacation = 0x83DA3D98;
constexpr uint32_t kMapPosition = 0x82E25B58;
constexpr uint32_t kMapRowValue = 0x8219441C;
constexpr uint32_t kAudioObject = 0x8398A3F4;
constexpr uint32_t kMusicPlayer = 124;  // word of the audio object
constexpr uint32_t kMusicTest = 8484;   // word of the music player: 1 while vacation runs
constexpr uint32_t kVacationBackdrop = 0x833DE530;
constexpr uint32_t kPreparationWords = 9;
constexpr uint32_t kVacationSlot = 29;  // 2D resource slot of the vacation screens
constexpr uint32_t kPreparedSlot = 28;  // what sub_824C26E8 loads
constexpr uint32_t kSettingsVacation = 15;
constexpr uint32_t kSettingsMenus = 9;
constexpr uint8_t kScreenAfterEditor = 2;

uint32_t script_id(const uint8_t* base) { return guest::load_u16(base, kScriptId); }

bool back_pressed(PPCContext& ctx, uint8_t* base, uint32_t user) {
  return user_test(ctx, base, sub_824C7648, user);
}

void open_element(PPCContext& ctx, uint8_t* base, uint32_t mgr) {
  ctx.r3 = mgr;
  sub_825A2B60(ctx, base);
}

uint32_t music_player(const uint8_t* base) {
  return load_u32(base, load_u32(base, kAudioObject) + kMusicPlayer);
}

// A vacation step run on the vacation record, with or without the UI
// presentation reset after it.
void vacation_step(PPCContext& ctx, uint8_t* base, PPCFunc* step, bool reset) {
  screen_routine(ctx, base, [&](uint32_t, uint32_t) {
    ctx.r3 = kVacation;
    step(ctx, base);
    if (reset) reset_presentation(ctx, base);
  });
}

// The script-side preparation of the vacation screen: the slot group with all
// nine words 1, the three loaders, then one frame's wait at a time until the
// last part reports ready; its load, if the queue refused it, is asked for
// again once nothing is on its way into the slot.
void prepare_vacation(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t words = frame.local(0x50);
  for (uint32_t i = 0; i < kPreparationWords; ++i) store_u32(base, words + 4 * i, 1);
  ctx.r3 = words;
  sub_824C2680(ctx, base);
  sub_824C39E0(ctx, base);
  sub_824C2E70(ctx, base);
  sub_824C26E8(ctx, base);
  for (;;) {
    sub_824C28C8(ctx, base);
    if (guest::r32(ctx.r3) != 0) break;
    if (!drawing_2d::slot_load_known(ctx, base, kPreparedSlot)) sub_824C26E8(ctx, base);
    wait_frame(ctx, base);
  }
  sub_824C2CF8(ctx, base);
}

void settings_mode(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = mode;
  sub_82507FC8(ctx, base);
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Script screen enter: opens the text-channel element and starts the script
// interpreter on the script the title menu's second list chose.
PPC_FUNC_IMPL(__imp__sub_825A08E8) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    open_element(ctx, base, mgr);
    ctx.r3 = script_id(base);
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_824B8AB0(ctx, base);
  });
}

// Script screen update: once the script's frame reaches its running time
// less 17 frames the screen returns one step by itself; before that only when
// user 0 presses back. Back pressed in that frame plays the back sound.
PPC_FUNC_IMPL(__imp__sub_825A0928) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t argument) {
    if (transition_pending(guest::at<ScreenManager>(base, mgr))) return;
    const int32_t frame = guest::to_s32(guest::load_f32(base, kScriptFrame));
    ctx.r3 = script_id(base);
    ctx.r4 = argument;
    sub_824BEE88(ctx, base);
    const int32_t running = static_cast<int32_t>(guest::r32(ctx.r3));
    const uint32_t user = menu_input_user(0);
    if (frame < static_cast<int32_t>(static_cast<uint32_t>(running) - kScriptEndMargin) &&
        !back_pressed(ctx, base, user))
      return;
    if (back_pressed(ctx, base, user)) play_menu_sound(ctx, base, kSoundBack);
    request_return(ctx, base, 1);
  });
}

// Leave that closes the text-channel element (which holds the transition on
// screens 4 and 5, or when the next screen is 4).
PPC_FUNC_IMPL(__imp__sub_825A09F8) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    ctx.r3 = mgr;
    sub_825A2C80(ctx, base);
  });
}

// Back-only screen update: every menu input user that presses back, active or
// not, requests a return by one step.
PPC_FUNC_IMPL(__imp__sub_825A2330) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    if (transition_pending(guest::at<ScreenManager>(base, mgr))) return;
    for (uint32_t k = 0; k < kMenuInputUserCount; ++k)
      if (back_pressed(ctx, base, menu_input_user(k))) request_return(ctx, base, 1);
  });
}

// Draw routine: one 2D element from its descriptor, drawn with the
// manager's fade curve as the presentation alpha.
PPC_FUNC_IMPL(__imp__sub_825A2430) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    presentation_from_fade(ctx, base, guest::at<ScreenManager>(base, mgr));
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t element = frame.local(0x50);
    ctx.r3 = element;
    ctx.r4 = kElementDescriptor;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0;
    ctx.r10 = 1;  // bit 0 of the element's +22 set
    sub_82432818(ctx, base);
    guest::store_u8(base, element + 20, kElementAlphaStyle);
    ctx.r3 = element;
    ctx.r4 = 1;
    sub_824DF368(ctx, base);
  });
}

// Vacation screen enter: the vacation settings mode, the GPU image buffers
// cleared, the script-side preparation (waiting frame by frame), then the
// vacation start (flag 0 after screen 2, else 1), the music-test flag set and
// background-music track 0.
PPC_FUNC_IMPL(__imp__sub_825A1EC8) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t) {
    const uint32_t flag =
        guest::at<ScreenManager>(base, mgr).previous == kScreenAfterEditor ? 0 : 1;
    settings_mode(ctx, base, kSettingsVacation);
    sub_824B7CE8(ctx, base);
    prepare_vacation(ctx, base);
    ctx.r3 = kVacation;
    ctx.r4 = flag;
    sub_826EE568(ctx, base);
    store_u32(base, music_player(base) + kMusicTest, 1);
    ctx.r3 = 0;
    sub_8265F2C8(ctx, base);
    store_u32(base, kVacationBackdrop, 0);
  });
}

// Vacation screen leave: the vacation stop, the save-data snapshot, 2D slot
// 29 unloaded, the menus' settings mode and the music fade-out with the
// music-test flag cleared.
PPC_FUNC_IMPL(__imp__sub_825A2028) {
  screen_routine(ctx, base, [&](uint32_t, uint32_t) {
    ctx.r3 = kVacation;
    sub_826EF538(ctx, base);
    sub_82410490(ctx, base);
    ctx.r3 = kVacationSlot;
    sub_824DBF68(ctx, base);
    settings_mode(ctx, base, kSettingsMenus);
    ctx.r3 = music_player(base);
    sub_82745140(ctx, base);
    store_u32(base, music_player(base) + kMusicTest, 0);
  });
}

// Vacation screen updates: one vacation step each frame.
PPC_FUNC_IMPL(__imp__sub_825A1FB8) { vacation_step(ctx, base, sub_826EF868, false); }
PPC_FUNC_IMPL(__imp__sub_825A2270) { vacation_step(ctx, base, sub_826F0540, false); }

// Vacation screen routines that run a step and reset the UI presentation.
PPC_FUNC_IMPL(__imp__sub_825A2120) { vacation_step(ctx, base, sub_826F02F0, true); }
PPC_FUNC_IMPL(__imp__sub_825A22E0) { vacation_step(ctx, base, sub_826F1F90, true); }

// Map position set-up of the vacation screen: resets the map's motion words
// and places the marker at the column and row of the current index:
// x = 370 - 280 column, y = 513 - 278 row.
PPC_FUNC_IMPL(__imp__sub_825A2170) {
  screen_routine(ctx, base, [&](uint32_t, uint32_t) {
    const float low = fade_low(base);
    store_f32(base, kVacation + 0x15C40, low);
    store_u32(base, kVacation + 0x15EBC, 0);
    store_u32(base, kVacation + 0x15EC0, 1);
    store_f32(base, kMapPosition + 80, low);
    store_u32(base, kVacation + 0x15E30, 0);
    guest::store_u8(base, kVacation + 0x15F0C, 0);
    store_u32(base, kVacation + 0x15C38, 0);
    store_u32(base, kVacation + 0x15C3C, 0xFFFFFFFF);
    const uint32_t index = load_u32(base, kVacation + 0x15E40);
    const int32_t column = static_cast<int32_t>(load_u32(base, kVacation + 0x15EC4 + 4 * index));
    const int32_t row = static_cast<int32_t>(load_u32(base, kVacation + 0x15EE8 + 4 * index));
    store_f32(base, kMapPosition + 112, static_cast<float>(370 - 280 * column));
    store_f32(base, kMapPosition + 124, guest::load_f32(base, kMapRowValue));
    store_f32(base, kMapPosition + 104, static_cast<float>(513 - 278 * row));
  });
}
