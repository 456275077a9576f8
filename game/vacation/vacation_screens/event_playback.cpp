// The playback of a vacation event, one frame at a time: each part runs one
// script while a portrait element, the profile window and the event's own
// sound accompany it; after the last part the game goes on to the next
// screen. The playback state lives in the event record. Main thread only,
// in the vacation screen's fiber.
#include <algorithm>

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "ui/front_end/routine_calls.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_records/location_screen.h"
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

constexpr uint32_t kScriptTimer = 0x833B4C84;  // f32
constexpr uint32_t kRunningScene = 0x83975920;
constexpr uint32_t kSceneDuration = kRunningScene + 8;  // s32
constexpr uint32_t kViewInput = kRunningScene + 16;     // u32
constexpr uint32_t kSoundTable = 0x82C0AE1C;            // u32 rows of 90
constexpr uint32_t kSoundRow = 90;
constexpr uint32_t kScriptWords[2] = {0x834A36A0, 0x834A38F4};
constexpr uint32_t kEventDone = 0x83C10BA8;
constexpr uint32_t kSpecialScreen = 0x82AA60DF;
constexpr uint32_t kClosingEvents = 0x82194554;  // nine u16
constexpr uint32_t kClosingEventCount = 9;
constexpr uint32_t kTextFlags = ui_text::kDisplayItemSet + 12;  // bits 0 and 1: busy
constexpr uint32_t kSoundManager = 0x83986698;                  // word: the manager
constexpr uint32_t kDefaultVolume = 0x82063DE0;
constexpr uint32_t kEventVolume = 0x821CE85C;
constexpr uint32_t kProfileWindow = 5;
constexpr uint32_t kSkipButton = 1u << 16;
constexpr uint32_t kCodeCount = 25;
constexpr int32_t kNoValue = -1;
constexpr uint32_t kGroupByte = offsetof(records::GirlProfile, status);

bool scene_screen(int32_t screen) { return screen == 2 || screen == 7; }

void set_volume(PPCContext& ctx, uint8_t* base, uint32_t level) {
  ctx.f1 = guest::load_f32(base, level);
  sub_826E4898(ctx, base);
}

void close_profile_window(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_824C42E0, {kProfileWindow, 8, 0});
}

bool voice_playing(PPCContext& ctx, uint8_t* base, int32_t sound) {
  call_routine(ctx, base, sub_826696D0, {sign_extend(sound)});
  return r32(ctx.r3) != 0;
}

// The portrait element (display item 0): shown with fade mode 1, hidden with
// fade mode 18, over 15 frames.
void show_portrait(PPCContext& ctx, uint8_t* base, uint8_t fade_mode) {
  auto& t = guest::at<ui_text::DisplayItemTemplate>(base, ui_text::kDisplayItemTemplate);
  t.kind = 0;
  t.variant = 1;
  t.priority = 0;
  t.stay = 1;
  t.fade_mode = fade_mode;
  t.white = 0;
  t.running = 0;
  t.fade_in = 15;
  t.curve = 1;
  t.delay = 0;
  call_routine(ctx, base, sub_824DABF0,
               {ui_text::kDisplayItemSet, ui_text::display_item_address(0),
                ui_text::kDisplayItemTemplate, 0});
}

// Text channel 0 has finished its line (held or idle), or nothing runs in it.
bool text_channel_free(const uint8_t* base) {
  const uint32_t phase = guest::load_u32(base, ui_text::display_item_address(0) + 4);
  return phase == ui_text::kItemHold || phase == ui_text::kItemIdle ||
         (guest::load_u8(base, kTextFlags) & 3) == 0;
}

// Sets the event flag of a part; only the nine girls keep event flags.
void set_event_flag(PPCContext& ctx, uint8_t* base, uint32_t girl, uint32_t id) {
  if (girl < records::kGirlCount) call_routine(ctx, base, sub_826EDA88, {girl, id});
}

struct Playback {
  uint32_t record;
  EventRecord& r;
  uint32_t mode;
  uint32_t manager = 0;
  int32_t screen = 0;
  int32_t timer = 0;      // T: the script timer in whole frames on the scene screens
  int32_t value = 0;      // v: the event's value
  uint32_t listener = 0;  // q: whose sound and profile
  int32_t sound = 0;      // s: the event's sound, -1 none
  uint32_t input = 0;
};

uint32_t part_id(const uint8_t* base, const Playback& p) {
  return guest::load_u16(base, p.record + offsetof(EventRecord, ids) + 2 * p.r.part);
}

void start_part(PPCContext& ctx, uint8_t* base, Playback& p) {
  const uint32_t id = part_id(base, p);
  call_routine(ctx, base, sub_824B8AB0, {id, 0, p.record + offsetof(EventRecord, script)});
  const uint32_t fixed = visit_state(base).visit_girl;
  switch (p.mode) {
    case kEventPartner:
      sub_826CA900(ctx, base);
      set_event_flag(ctx, base, r32(ctx.r3) & 0xFF, id);
      break;
    case kEventDate: break;
    case kEventClosing:
      for (uint32_t i = 0; i < kClosingEventCount; ++i)
        set_event_flag(ctx, base, fixed, guest::load_u16(base, kClosingEvents + 2 * i));
      break;
    default: set_event_flag(ctx, base, fixed, id); break;
  }
  call_routine(ctx, base, sub_824BEE88, {id});
  p.r.running_time = r32(ctx.r3);
  for (uint32_t word : kScriptWords) guest::store_u32(base, word, 0);
  p.r.state = kPartScript;
}

void wait_for_text(PPCContext& ctx, uint8_t* base, Playback& p) {
  if (!text_channel_free(base)) return;
  p.r.state = kPartScene;
  // With two parts the profile and the sound belong to the second.
  if (p.value == kNoValue || (p.r.parts == 2 && p.r.part == 0)) return;
  call_routine(ctx, base, sub_824C7028, {sign_extend(p.value), p.listener});
  ctx.r3 = guest::load_u32(base, kSoundManager);
  ctx.r4 = sign_extend(p.sound);
  ctx.f1 = guest::load_f32(base, kDefaultVolume);
  ctx.r6 = 1;
  ctx.r7 = sign_extend(-1);
  sub_82666DA0(ctx, base);
  set_volume(ctx, base, kEventVolume);
}

void run_scene(PPCContext& ctx, uint8_t* base, Playback& p) {
  int32_t remaining = 0;
  if (scene_screen(p.screen))
    remaining = std::max(static_cast<int32_t>(guest::load_u32(base, kSceneDuration)) - p.timer, 0);
  if (p.value != kNoValue && !voice_playing(ctx, base, p.sound)) {
    close_profile_window(ctx, base);
    set_volume(ctx, base, kDefaultVolume);
  }
  if (remaining > 15) {
    call_routine(ctx, base, sub_824FFF20, {guest::load_u8(base, p.input)});
    const bool skipped = (guest::load_u32(base, r32(ctx.r3) + 8) & kSkipButton) != 0 &&
                         !voice_playing(ctx, base, p.sound);
    if (!skipped) {
      if (screens::scene_track_active(base, 0))
        screens::scene_track_record(base, 0).constraintMode = 0;
      if (guest::load_u32(base, kViewInput) != 0) {
        sub_82501F38(ctx, base);
        call_routine(ctx, base, sub_8242C520, {0});
      }
      return;
    }
  }
  p.r.state = kPartEnd;
  set_shown_track_camera(base, -1);
  show_portrait(ctx, base, 18);
  if (p.value != kNoValue) {
    close_profile_window(ctx, base);
    set_volume(ctx, base, kDefaultVolume);
    close_dialogue_window(ctx, base);
  }
  guest::store_u32(base, kEventDone, 1);
}

// The event after its last part: to screen 1 when the next time slot has its
// event 12 on screen 1, or on a return from screen 5 before the night when the
// current girl has made no night choice; else back to the earlier screen.
void finish_event(PPCContext& ctx, uint8_t* base, Playback& p) {
  const int32_t t = items::kTimeSlot(base);
  call_routine(ctx, base, sub_826CC098, {sign_extend(t + 1), 1});
  bool to_screen_1 = static_cast<int32_t>(r32(ctx.r3)) == 12;
  if (!to_screen_1 && guest::load_u8(base, p.manager + 1) == 5 && t % 4 == 2) {
    sub_826CA8B0(ctx, base);
    const uint32_t girl = r32(ctx.r3) & 0xFF;
    const uint32_t group =
        girl < records::kGirlCount
            ? guest::load_u8(base, records::profile_field_address(kGroupByte, girl))
            : 4;
    to_screen_1 = group == 0;
  }
  if (to_screen_1) {
    guest::store_u8(base, kSpecialScreen, 0xFE);
    guest::store_u32(base, p.manager + offsetof(screens::ScreenManager, history_mode), 1);
    call_routine(ctx, base, sub_825A15D8, {1});
  } else {
    const bool deep = p.mode == kEventDate || p.mode == kEventClosing;
    call_routine(ctx, base, sub_825A1428, {deep ? 2u : 1u});
  }
}

void end_part(PPCContext& ctx, uint8_t* base, Playback& p) {
  if (!text_channel_free(base)) return;
  for (uint32_t word : kScriptWords) guest::store_u32(base, word, 0);
  sub_825020F0(ctx, base);
  if (p.mode == kEventClosing) {
    guest::store_u32(base, music_controller(base) + kMusicPlays, 1);
    call_routine(ctx, base, sub_82744F38, {music_controller(base)});
  }
  call_routine(ctx, base, sub_826E4180, {part_id(base, p)});
  if (r32(ctx.r3) == 2) {
    const uint32_t code = p.r.script.characters[0].code_override;
    const uint32_t girl =
        code < kCodeCount ? guest::load_u8(base, items::kGirlCodeMap + code) : records::kNoGirl;
    if (girl < records::kGirlCount) records::girl_profile(base, girl).alt_outfit = 1;
  }
  p.r.part = static_cast<uint8_t>(p.r.part + 1);
  if (p.r.part < p.r.parts) {
    p.r.state = kPartStart;
    return;
  }
  finish_event(ctx, base, p);
}

}  // namespace

// Event playback step: r3 = the ScreenManager, r4 = the event record, r5 =
// the MenuInputUser record. Nothing while the screen changes; otherwise one
// step of the current part's playback state. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E2EE8) {
  const uint32_t manager = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  const uint32_t input = r32(ctx.r5);
  const int32_t phase = static_cast<int32_t>(
      guest::load_u32(base, manager + offsetof(screens::ScreenManager, state)));
  if (phase == 2 || phase == 3) {
    ctx.r3 = 1;
    return;
  }
  Playback p{record, event_record(base, record), menu_window(base).screen7_mode};
  p.manager = manager;
  p.input = input;
  p.screen = static_cast<int8_t>(guest::load_u8(base, screens::kScreenManager));
  p.timer = scene_screen(p.screen) ? guest::to_s32(guest::load_f32(base, kScriptTimer)) : 0;
  p.value = p.r.value;
  if (p.mode == kEventPartner) {
    sub_826CA900(ctx, base);
    p.listener = r32(ctx.r3) & 0xFF;
  } else {
    p.listener = visit_state(base).visit_girl;
  }
  // A row holds the sounds of 90 listeners; a value or listener outside the
  // table has no sound.
  p.sound =
      p.value < 0 || p.listener >= kSoundRow
          ? kNoValue
          : static_cast<int32_t>(guest::load_u32(
                base, kSoundTable + 4 * (kSoundRow * static_cast<uint32_t>(p.value) + p.listener)));
  switch (p.r.state) {
    case kPartStart: start_part(ctx, base, p); break;
    case kPartScript:
      if (p.timer > 0) {
        show_portrait(ctx, base, 1);
        p.r.state = kPartText;
      }
      break;
    case kPartText: wait_for_text(ctx, base, p); break;
    case kPartScene: run_scene(ctx, base, p); break;
    case kPartEnd: end_part(ctx, base, p); break;
    default: break;
  }
  ctx.r3 = 1;
}
