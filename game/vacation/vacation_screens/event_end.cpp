// The end of a vacation event (or of a minigame entered from the vacation
// map): the scene released, the settings and the volume restored, the script
// interpreter stopped, then either the partner remembered and the play time
// committed or the vacation clock advanced by one time slot, and the vacation
// screen taken up again. Main thread only, inside the game-flow fibers.
#include "core/main_loop/main_loop.h"
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_screens/event_record.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using front_end::call_routine;
using guest::r32;
using guest::sign_extend;

constexpr uint32_t kEndSettingsMode = 8;
constexpr uint32_t kVolumeChange = 0x83986668;    // u32
constexpr uint32_t kVolumeValue = 0x8398667C;     // f32
constexpr uint32_t kVolumeDefaults = 0x8398A414;  // word: the configured defaults (+48)
constexpr uint32_t kVolumeScale = 0x823EB9D8;
constexpr uint32_t kDefaultVolume = 0x82063DE0;
constexpr uint32_t kReturnFiberSlot = 9;
constexpr uint32_t kReturnFiberEntry = 0x82511BB8;

// The fourth volume back at the default level, as the volume setter does it
// (the default level always lies in its range).
void restore_volume(uint8_t* base) {
  const float configured = guest::load_f32(base, guest::load_u32(base, kVolumeDefaults) + 48);
  const float level = guest::load_f32(base, kDefaultVolume);
  guest::store_u32(base, kVolumeChange, 15);
  guest::store_f32(base, kVolumeValue, guest::load_f32(base, kVolumeScale) * (level - configured));
}

}  // namespace

// Event end: r3 = the ScreenManager. On screen 2 after a random visit or one
// with the stand-by girl the current girl's partner is remembered and the
// play time committed; after a date or closing event on screen 7 nothing
// more; in every other case the clock advances one time slot. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E2C18) {
  const uint32_t manager = r32(ctx.r3);
  set_shown_track_camera(base, -1);
  items::kAccessoryFilter(base) = 0;
  for (uint32_t k = 0; k < front_end::kCharacterCount; ++k) {
    guest::store_u8(base, front_end::character_state_address(k) + 10, 0);
    guest::store_u8(base, front_end::character_state_address(k) + 75, 0);
  }
  sub_82502408(ctx, base);
  call_routine(ctx, base, sub_82507FC8, {kEndSettingsMode});
  restore_volume(base);
  // The audio object's sound selection (its word +112), twice.
  const uint32_t selection = guest::load_u32(base, guest::load_u32(base, kAudioObject) + 112);
  for (int i = 0; i < 2; ++i)
    call_routine(ctx, base, sub_827524D8, {selection, sign_extend(-1), 1, 4});
  sub_824B8B48(ctx, base);

  const int32_t previous = guest::load_u8(base, manager + 1);
  if (previous == 5 && (task(base, kReturnFiberSlot).flags & 1) == 0)
    call_routine(ctx, base, sub_8258CD58, {kReturnFiberSlot, kReturnFiberEntry});

  const int32_t screen = static_cast<int8_t>(guest::load_u8(base, manager));
  const uint32_t mode = menu_window(base).screen7_mode;
  const uint32_t kind = menu_window(base).visit_kind;
  if (screen == 7 && (mode == kEventDate || mode == kEventClosing)) {
    // the clock stays
  } else if (screen == 2 && (kind == 2 || kind == 3)) {
    sub_826CA8B0(ctx, base);
    const uint32_t girl = r32(ctx.r3) & 0xFF;
    sub_826CA900(ctx, base);
    const uint8_t partner = static_cast<uint8_t>(ctx.r3);
    // Only the nine girls have a partner memory.
    if (girl < records::kGirlCount) records::game_state(base).greeting_girl[girl] = partner;
    call_routine(ctx, base, sub_826CBA00, {sign_extend(items::kTimeSlot(base))});
    sub_826B9290(ctx, base);
    call_routine(ctx, base, sub_826E4650, {255, girl});
  } else {
    call_routine(ctx, base, sub_826CB1A0, {1, sign_extend(-1), 1, 0});
  }
  sub_826CEE40(ctx, base);
  ctx.r3 = 1;
}
