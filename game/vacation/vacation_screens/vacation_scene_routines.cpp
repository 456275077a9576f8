// Screen and event routines of the vacation mode around the scenes shown at
// the places: the scene start and its end (with the guest's relation change
// and the time-slot advance), the leave after a facility event, the restarts
// of the vacation task, the vacation screen's entry by the screen it came
// from, and the movie screen (entry, per-frame step, leave with the
// background reload, and the brightness and gamma restore). The scene record
// is the VacationSceneState at 0x83975784. Main thread only.
#include "core/game_flow/game_flow.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/routine_calls.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/title_caption.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/vacation_menu_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kTimingFlag = 0x82E2DD24;
constexpr uint32_t kSceneFlag = kSceneState + offsetof(VacationSceneState, scene_active);
constexpr uint32_t kEventTable = 0x82BF5FD8;  // 16-byte entries, end routine at +8
constexpr uint32_t kCurrentEvent = 0x833B7454;
constexpr uint32_t kEventResult = 0x833B74B4;
constexpr uint32_t kFacilityPending = 0x833B74B3;
constexpr uint32_t kSceneEntries = 0x82AB0230;  // 8-byte rows, byte +0 per mood
constexpr uint32_t kSavedScene = 0x833B851B;
constexpr uint32_t kSceneTrack = 6;
constexpr uint32_t kCurrentTrack = 0x839BC4B8;
constexpr uint32_t kFirstCharacterState = 0x833B8520;
constexpr uint32_t kDecisionPending = 0x839528FC;
constexpr uint32_t kScreenExitByte = 0x82AA60DF;
constexpr uint32_t kFirstUse = 0x83971634;
constexpr uint32_t kAudioObject = 0x8398A3F4;
constexpr uint32_t kHeldTasks[2] = {10, 14};
constexpr uint32_t kTextChannel0 = 0x833BC7B0, kChannelWord = 0x833BC728;
constexpr uint32_t kGammaApplied = 0x82B85498;
constexpr uint32_t kLoadRequest = 0x833B8514;
constexpr uint32_t kTextOwner = 0x833BC720, kTextItem = 0x833BC7AC, kTextTemplate = 0x833BC6C0;
constexpr uint32_t kDisplaySettings = 0x834A2C20, kGammaRamp = 0x834A2C28;
constexpr uint32_t kDevice = 0x83DC4F30;
constexpr uint32_t kLineScale = 0x82BF6D94, kLineCount = 0x833BE2D8;
constexpr uint32_t kBackgroundSlot = 25;
constexpr uint32_t kBackgroundBuffer = 0x82BFC8B8;
constexpr uint32_t kBackgroundVariant = 0x82C095C4, kBackgroundIds = 0x82C095CC;
constexpr uint32_t kSettingsVacation = 8, kSettingsMovie = 10;
constexpr uint8_t kNoGuest = 254;
constexpr uint8_t kGuestMarked = 0x10;
constexpr int32_t kNoScreen = -1;
constexpr uint8_t kSceneEvents[5] = {2, 5, 3, 6, 4};  // by scene variant

uint32_t call0(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*)) {
  fn(ctx, base);
  return r32(ctx.r3);
}
void call1(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*), uint64_t a) {
  ctx.r3 = a;
  fn(ctx, base);
}

void settings_mode(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  call1(ctx, base, sub_82507FC8, mode);
}
void restart_pulse_fiber(PPCContext& ctx, uint8_t* base) {
  start_fiber(ctx, base, 12, kPulseFiber);
}

int32_t previous_screen(const uint8_t* base, uint32_t manager) {
  return static_cast<int8_t>(load_u8(base, manager + 1));
}

bool scene_track_active(uint8_t* base, uint32_t slot) {
  return screens::scene_track_active(base, slot);
}

// The time-slot table's answer for counter t (-1 before the first slot).
int32_t slot_lookup(PPCContext& ctx, uint8_t* base, int32_t t) {
  ctx.r3 = sign_extend(t);
  ctx.r4 = 1;
  sub_826CC098(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// Holds (bit 1 set) or releases the vacation tasks 10 and 14 while the movie
// runs; a task slot not in use is left alone.
void hold_tasks(uint8_t* base, bool hold) {
  for (const uint32_t id : kHeldTasks) {
    if (hold) {
      flow::suspend_task(base, id);
    } else {
      flow::resume_task(base, id);
    }
  }
}

// Slot 25 reloaded with the vacation background: the old content released,
// the background buffer assigned, the load queued and awaited a frame at a
// time (counted as a pending 2D load), then registered. A load the queue
// refuses is asked for again, a frame at a time, until the queue takes it;
// id 0xFFFF asks for nothing and is counted finished at once.
void reload_background(PPCContext& ctx, uint8_t* base) {
  // The slot's release: its content forgotten or its load cancelled, the
  // content word and the slot's references cleared.
  call1(ctx, base, sub_824DBF68, kBackgroundSlot);
  const uint32_t buffer = load_u32(base, kBackgroundBuffer);
  drawing_2d::slot_record(base, kBackgroundSlot).content = buffer;
  ctx.r3 = buffer;
  ctx.r4 = kBackgroundSlot;
  sub_824DC0C0(ctx, base);
  drawing_2d::count_2d_load(base);
  const uint32_t id =
      load_u32(base, load_u32(base, kBackgroundIds) + 4 * load_u16(base, kBackgroundVariant)) &
      0xFFFF;
  const auto ask = [&] {
    front_end::call_routine(ctx, base, sub_82669FF8, {id, buffer, sign_extend(-30), 0});
  };
  ask();
  // Id 0xFFFF is never queued and never arrives: neither waited for nor
  // registered.
  const bool wanted = id != sound_manager::kNoResource;
  while (wanted) {
    ctx.r3 = id;
    ctx.r4 = buffer;
    if (call0(ctx, base, sub_8266A0B0) != 0) break;
    // A load the queue refused never arrives: it is asked for again, once
    // nothing is on its way into the slot, until the queue takes it.
    if (!drawing_2d::slot_load_known(ctx, base, kBackgroundSlot)) ask();
    screens::wait_frame(ctx, base);
  }
  drawing_2d::uncount_2d_load(base);
  if (wanted) call1(ctx, base, sub_824DC1C8, kBackgroundSlot);
}

}  // namespace

// Scene start at a place (event routine): the place picture unloaded, the
// scene fibers deleted, the activity code of the event place stored as the
// event result, the scene track restarted when the saved scene allows it,
// the participants decided and the scene/event of the scene variant
// started. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E14F0) {
  if (const int32_t picture = scene_state(base).previous_slot; picture != -1)
    call1(ctx, base, sub_824DBF68, static_cast<uint32_t>(picture));
  store_u8(base, kFacilityPending, 0);
  call1(ctx, base, sub_8259FCA8, 1);
  call1(ctx, base, sub_8258CE60, 12);
  call1(ctx, base, sub_8258CE60, 5);

  ctx.r3 = sign_extend(static_cast<int8_t>(visit_state(base).place));
  ctx.r4 = sign_extend(menu::day_slot(base));
  sub_826B8B00(ctx, base);
  store_u32(base, kEventResult, r32(ctx.r3) & 0xFF);

  scene_state(base).scene_active = 0;
  store_u32(base, kTimingFlag, 0);
  if (!scene_track_active(base, kSceneTrack) && load_u8(base, kSavedScene) == 1) {
    ctx.r3 = scene_timeline::kTimelinePlayer;
    ctx.r4 = kSceneTrack;
    sub_82418C88(ctx, base);
  }
  if (scene_track_active(base, kSceneTrack)) store_u32(base, kCurrentTrack, kSceneTrack);

  store_u8(base, kFirstCharacterState, 0);
  store_u8(base, kDecisionPending, 1);
  call1(ctx, base, sub_826CDEF0, 16);
  if (const uint32_t variant = scene_state(base).activity; variant < 5)
    call1(ctx, base, sub_824FE3A8, kSceneEvents[variant]);
  ctx.r3 = 1;
}

// Leave after a facility event: r3 = ScreenManager. In screen phases 0 and 1
// with a facility event pending: to screen 1 (transition style 1, exit byte
// 0xFE) when the next time slot's table entry is 12, else one screen back.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E1680) {
  auto& m = guest::at<screens::ScreenManager>(base, r32(ctx.r3));
  const int32_t phase = m.state;
  if ((phase == 0 || phase == 1) && load_u8(base, kFacilityPending) != 0) {
    if (slot_lookup(ctx, base, items::kTimeSlot(base) + 1) == 12) {
      store_u8(base, kScreenExitByte, 0xFE);
      m.history_mode = 1;
      call1(ctx, base, sub_825A15D8, 1);
    } else {
      menu::go_back(ctx, base);
    }
  }
  ctx.r3 = 1;
}

// End of a scene event (called directly, no answer): the event's end
// routine, the scene display ended, the title caption and dialogue layout
// drawn, the relation change of a scene with a guest, then one time slot on
// and back to the vacation screen.
PPC_FUNC_IMPL(__imp__sub_826E1790) {
  const uint32_t event = load_u32(base, kCurrentEvent);
  guest::call_indirect(ctx, base, load_u32(base, kEventTable + 16 * event + 8));
  sub_824FE430(ctx, base);

  fill_title_caption(base, 0, 0);
  auto& stack = ui_text::dialogue_stack(base);
  stack.max_lines = 2;
  const float lines = load_f32(base, kLineScale) * static_cast<float>(load_u32(base, kLineCount));
  stack.height = static_cast<int16_t>(2 * guest::to_s32(lines) + 6);
  ctx.r3 = kTitleCaption;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);

  // A scene that went past its first stage with a guest in the slot without
  // a table entry: the guest who is the partner raises the relation, any
  // other guest lowers it and is marked. Only the nine girls have a record
  // to mark.
  if (slot_lookup(ctx, base, items::kTimeSlot(base)) == -1 &&
      static_cast<int32_t>(scene_state(base).participants.get()) >= 2) {
    const uint32_t girl = current_girl(ctx, base);
    const uint32_t partner = current_partner(ctx, base);
    if (partner != kNoGuest) {
      const uint32_t guest = scene_state(base).partner;
      int32_t change = 5;
      if (partner != guest) {
        if (guest < kGirls) profile(base, guest).flags |= kGuestMarked;
        change = -5;
      }
      change_relation(ctx, base, change, partner, girl);
    }
  }

  ctx.r3 = 1;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_826CB1A0(ctx, base);
  sub_826CEE40(ctx, base);
}

// Restarts the vacation task: settings mode 8, the pulse fiber (slot 12)
// created again and the effect entries of id 0 stopped. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E1750) {
  settings_mode(ctx, base, kSettingsVacation);
  restart_pulse_fiber(ctx, base);
  call1(ctx, base, sub_824F02D8, 0);
  ctx.r3 = 1;
}

// Releases the scene track (its constraint cleared when the current track
// slot runs) and restarts the vacation task's pulse fiber. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E2E70) {
  const int32_t current = static_cast<int32_t>(load_u32(base, kCurrentTrack));
  if (current >= 0 && current < static_cast<int32_t>(scene_timeline::kSlotCount) &&
      scene_track_active(base, static_cast<uint32_t>(current)))
    screens::scene_track_record(base, static_cast<uint32_t>(current)).constraintMode = -1;
  settings_mode(ctx, base, kSettingsVacation);
  settings_mode(ctx, base, kSettingsVacation);
  restart_pulse_fiber(ctx, base);
  ctx.r3 = 1;
}

// Vacation screen entry by the previous screen: r3 = ScreenManager. From no
// screen (-1) the scene flags are set and the mood's scene entry reserves an
// asset group; from screens 4 and 5 the pulse fiber, the audio call and the
// vacation screen state are started again. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E1F18) {
  const int32_t from = previous_screen(base, r32(ctx.r3));
  if (from == kNoScreen) {
    scene_state(base).scene_active = 1;
    store_u32(base, kTimingFlag, 1);
    if (scene_track_active(base, 0)) store_u32(base, kCurrentTrack, 0);
    call1(ctx, base, sub_82671588,
          load_u8(base, kSceneEntries + 8 * scene_state(base).ambient.get()));
    if (const int32_t group = static_cast<int32_t>(r32(ctx.r3)); group != -1)
      scene_state(base).asset_slot = static_cast<uint8_t>(group);
  } else if (from == 4 || from == 5) {
    restart_pulse_fiber(ctx, base);
    call1(ctx, base, sub_82660488, 0);
    sub_826B6CF8(ctx, base);
  }
  ctx.r3 = 1;
}

// Movie screen entry: r3 = ScreenManager. The audio layer told, the scene
// fibers deleted, the vacation tasks 10 and 14 held, settings mode 10 and
// text channel 0 idle; from no screen the audio options applied and the
// opening vacation scene started. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E1978) {
  const int32_t from = previous_screen(base, r32(ctx.r3));
  store_u8(base, kFirstUse, 0);
  ctx.r3 = load_u32(base, load_u32(base, kAudioObject) + 116);
  ctx.r4 = 1;
  sub_8274FD80(ctx, base);
  call1(ctx, base, sub_8258CE60, 5);
  call1(ctx, base, sub_8258CE60, 12);
  hold_tasks(base, true);
  settings_mode(ctx, base, kSettingsMovie);
  store_u32(base, kTextChannel0, kChannelIdle);
  store_u32(base, kChannelWord, 0);
  if (from == kNoScreen || from == 4 || from == 5) {
    call1(ctx, base, sub_826B0CD8, 0);
    store_u32(base, kGammaApplied, 0);
  }
  if (from == kNoScreen) {
    call1(ctx, base, sub_826E48F8, 0);
    store_u8(base, kLoadRequest, 0);
  }
  ctx.r3 = 1;
}

// Movie screen step: r3 = ScreenManager. In screen phase 1 the screen ends
// with the movie or on the decide button (from no screen only once a
// vacation has been played): brightness and gamma restored, then to screen
// 0 (from no screen) or back two screens from screen 4, one from others.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E1AF8) {
  const uint32_t manager = r32(ctx.r3);
  const bool ended = call0(ctx, base, sub_826B0E30) != 0;
  const auto& m = guest::at<screens::ScreenManager>(base, manager);
  if (m.state.get() == 1) {
    const int32_t from = previous_screen(base, manager);
    bool end = ended;
    if (!end) {
      ctx.r3 = menu::kInput;
      const bool decide = call0(ctx, base, sub_824C75F8) != 0;
      end = decide && (from != kNoScreen || records::game_state(base).repeat_count.get() != 0);
    }
    if (end) {
      sub_826E1FE8(ctx, base);
      if (from == kNoScreen) {
        menu::change_screen(ctx, base, 0);
      } else {
        call1(ctx, base, sub_825A1428, from == 4 ? 2 : 1);
      }
    }
  }
  ctx.r3 = 1;
}

// Movie screen leave: r3 = ScreenManager. Settings mode 8, tasks 10 and 14
// released, the portrait element shown (with the manager's wait callback
// when a next screen is set); from no screen the audio call; from screens 4
// and 5 the scene fiber, the vacation re-entry and the background reloaded
// into slot 25. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E1C28) {
  const uint32_t manager = r32(ctx.r3);
  settings_mode(ctx, base, kSettingsVacation);
  hold_tasks(base, false);
  if (load_u8(base, manager + 2) != 0) {
    sub_8259FE68(ctx, base);
  } else {
    const uint8_t head[4] = {0, 1, 0, 1};
    guest::copy_to_guest(base, kTextTemplate, head, sizeof(head));
    store_u8(base, kTextTemplate + 16, 2);
    store_u8(base, kTextTemplate + 17, 0);
    store_u8(base, kTextTemplate + 28, 0);
    store_u16(base, kTextTemplate + 8, 1);
    store_u32(base, kTextTemplate + 4, 1);
    store_u16(base, kTextTemplate + 10, 0);
    ctx.r3 = kTextOwner;
    ctx.r4 = kTextItem;
    ctx.r5 = kTextTemplate;
    ctx.r6 = 0;
    sub_824DABF0(ctx, base);
  }
  const int32_t from = previous_screen(base, manager);
  if (from == kNoScreen) {
    call1(ctx, base, sub_82660488, 0);
  } else if (from == 4 || from == 5) {
    start_fiber(ctx, base, 5, kSceneFiber);
    sub_826CF170(ctx, base);
    reload_background(ctx, base);
  }
  ctx.r3 = 1;
}

// Brightness and gamma restore (called directly, no answer): the brightness
// option applied, two vacation frames waited, the display settings reset and
// the gamma ramp rebuilt and handed to the device.
PPC_FUNC_IMPL(__imp__sub_826E1FE8) {
  store_u32(base, kGammaApplied, 1);
  sub_826B0C08(ctx, base);
  call1(ctx, base, sub_826CC548, 2);
  guest::store_f32(base, kDisplaySettings, load_f32(base, 0x82063DE0));
  guest::store_f32(base, kDisplaySettings + 1552, load_f32(base, 0x823E9434));
  guest::store_f32(base, kDisplaySettings + 1560, load_f32(base, 0x823E9434));
  sub_8258BF50(ctx, base);
  ctx.r3 = load_u32(base, kDevice);
  ctx.r4 = 0;
  ctx.r5 = kGammaRamp;
  sub_82703A48(ctx, base);
}
