// The vacation mode-switch screen: a screen driven by screen-state entry 0
// whose parameter record holds the current, the requested and the previous
// mode. Each time the entry finishes its queued steps the requested mode is
// applied: the mode left resumes the script tasks it suspended, the new mode
// runs its effects (music fade-out, scene start, title caption, text item,
// audio options, message window). Runs on the game-flow fiber; the entry
// waits frames in the save step.
#include "core/engine/music_controller.h"
#include "core/game_flow/game_flow.h"
#include "scene/scene_timeline/timeline_records.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_records/event_step_record.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/title_caption.h"
#include "vacation/vacation_records/vacation_scene_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kLeaveMode = kLeaveEventScreen;
constexpr uint32_t kAfterPrompt = 7;

constexpr uint32_t kPresenceSlot = 0x83426228;  // user of cast slot 0
constexpr uint32_t kPresenceContext = 6;
constexpr uint32_t kSceneActive = 0x82E2DD24;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kSceneTable = 0x82AB0230;  // 8-byte rows, asset entry at +0
constexpr uint32_t kTrackLists = 0x82E169F0;  // {u16 values, s32 count} by scene entry
constexpr uint32_t kDefaultTrackList = 0x82E16B50;
constexpr uint32_t kTrackListCount = 44;
constexpr uint32_t kWorkArea = 0x83971C38, kWorkAreaEnd = 0x8397266C;
constexpr uint32_t kWorkAreaMarks = 0x83972590, kWorkAreaMarksEnd = 0x839725FC;
constexpr uint32_t kInputBlock = screens::kMenuInputUsers;
constexpr uint32_t kIdleTest = 0x826E4450;

constexpr uint32_t kMusicRecord = 0x8398A3F4;  // word +124: the music controller
constexpr uint32_t kTextObject = 0x82E53F1C;   // method table at +0, flags at +12
constexpr uint32_t kTextFlags = kTextObject + 12;
constexpr uint32_t kCaptionWords[2] = {0x83DA3504, 0x83DA3508};
constexpr uint32_t kMovieEnded = 0x82B85498;
constexpr uint32_t kLoadRequest = 0x833B8514;
constexpr uint32_t kHeaderWord = 0x82E2DDC8;
constexpr uint32_t kTextItem0 = 0x833BC7AC;  // text channel 0
static_assert(ui_text::kDisplayItemSet + offsetof(ui_text::DisplayItemSet, items) == kTextItem0);
constexpr uint32_t kFlowMode = 17;
constexpr uint32_t kSceneTrack = 6;

// The script tasks each suspending mode holds, in the order it holds them.
constexpr uint32_t kMode3Tasks[] = {10, 12, 13, 3, 9};
constexpr uint32_t kMode5Tasks[] = {10, 14, 12, 13, 3, 9};
constexpr uint32_t kMode8Tasks[] = {10, 14};

template <size_t N>
void suspend_tasks(uint8_t* base, const uint32_t (&ids)[N]) {
  for (uint32_t id : ids) flow::suspend_task(base, id);
}
template <size_t N>
void resume_tasks(uint8_t* base, const uint32_t (&ids)[N]) {
  for (uint32_t id : ids) flow::resume_task(base, id);
}

uint32_t track_slot(uint8_t* base, uint32_t slot) {
  return scene_timeline::slot_address(base, kPlayer, slot);
}
bool track_active(uint8_t* base, uint32_t slot) {
  return load_u32(base,
                  track_slot(base, slot) + offsetof(scene_timeline::SceneTrackSlot, active)) != 0;
}
constexpr uint32_t kCurrentTrack =
    kPlayer + offsetof(scene_timeline::SceneTimelinePlayer, currentSlot);

// The scene's first track value: -1 for an entry past the track lists, else
// the first value of its list, or of the default list when its list is empty.
uint32_t track_value(uint8_t* base, uint32_t entry) {
  if (entry >= kTrackListCount) return 0xFFFFFFFFu;
  uint32_t row = kTrackLists + 8 * entry;
  if (static_cast<int32_t>(load_u32(base, row + 4)) <= 0) row = kDefaultTrackList;
  return guest::load_u16(base, load_u32(base, row));
}

// Screen-state entry 0 waits for the text channels to go idle, then
// finishes with nothing queued.
void wait_for_idle_text(uint8_t* base) {
  auto& e = screens::screen_state_entry(base, 0);
  screens::clear_screen_state_counters(e);
  e.state = 0;
  e.previous = 2;
  for (auto& q : e.queue) q = 2;
  e.condition[0] = kIdleTest;
  e.argument[0] = 0;
  e.conditions = 1;
}

void clear_work_area(uint8_t* base) {
  for (uint32_t a = kWorkArea; a < kWorkAreaEnd; a += 4)
    store_u32(base, a, a >= kWorkAreaMarks && a < kWorkAreaMarksEnd ? 0xFFFFFFFFu : 0);
}

void set_text_flags(uint8_t* base, uint32_t bits) {
  store_u32(base, kTextFlags, load_u32(base, kTextFlags) | bits);
}
void clear_caption_words(uint8_t* base) {
  for (uint32_t w : kCaptionWords) store_u32(base, w, 0);
}
void audio_options(PPCContext& ctx, uint8_t* base, uint32_t option) {
  ctx.r3 = option;
  sub_826B0CD8(ctx, base);
}
void stop_text_channel(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824DA740(ctx, base);
}

void fade_out_music(PPCContext& ctx, uint8_t* base) {
  const uint32_t controller = load_u32(base, load_u32(base, kMusicRecord) + 124);
  engine::music(base, controller).enabled = 0;
  ctx.r3 = controller;
  sub_82745140(ctx, base);
}

// Mode 3: the vacation scene starts under the title caption.
void start_vacation_scene(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kFlowMode;
  sub_82507FC8(ctx, base);
  ctx.r3 = 0;
  sub_826E48F8(ctx, base);
  store_u32(base, kHeaderWord, 0);
  store_u8(base, kLoadRequest, 0);
  if (track_active(base, kSceneTrack)) {
    const uint32_t slot = track_slot(base, kSceneTrack);
    store_u32(base, slot + offsetof(scene_timeline::SceneTrackSlot, mode_argument), 0);
    store_u32(base, slot + offsetof(scene_timeline::SceneTrackSlot, active), 0);
    store_u32(base, slot + offsetof(scene_timeline::SceneTrackSlot, current_slot), 0);
    if (static_cast<int32_t>(load_u32(base, kCurrentTrack)) == static_cast<int32_t>(kSceneTrack))
      store_u32(base, kCurrentTrack, 0xFFFFFFFFu);
  }
  suspend_tasks(base, kMode3Tasks);
  ctx.r3 = kTextObject;
  guest::call_indirect(ctx, base, load_u32(base, load_u32(base, kTextObject) + 8));
  fill_title_caption(base, 0, 0);
  clear_caption_words(base);
  set_text_flags(base, 0x01);
  ctx.r3 = kTitleCaption;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824EFF48(ctx, base);
}

// Mode 6: a one-frame fade of text channel 0.
void start_text_fade(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t tpl = frame.local(0x50);
  guest::fill_guest(base, tpl, 0, sizeof(ui_text::DisplayItemTemplate));
  auto& t = guest::at<ui_text::DisplayItemTemplate>(base, tpl);
  t.kind = 0;
  t.variant = 1;
  t.stay = 1;
  t.curve = 1;
  t.fade_in = 1;
  t.fade_mode = 18;
  ctx.r3 = ui_text::kDisplayItemSet;
  ctx.r4 = kTextItem0;
  ctx.r5 = tpl;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void end_vacation(PPCContext& ctx, uint8_t* base) {
  sub_826CA8B0(ctx, base);
  const uint32_t girl = guest::r32(ctx.r3);
  sub_826CB660(ctx, base);
  ctx.r3 = guest::sign_extend(-1);
  ctx.r4 = girl;
  sub_826E4650(ctx, base);
  close_request(ctx, base, kDialogueWindow, kDialogueDescriptor);
}

void open_message_window(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t request = frame.local(0x50);
  guest::fill_guest(base, request, 0, 20);
  guest::store_u16(base, request + 0, 300);
  guest::store_u16(base, request + 2, 200);
  store_u8(base, request + 4, 1);
  store_u8(base, request + 8, 255);
  ctx.r3 = request;
  sub_824C5140(ctx, base);
}

}  // namespace

// Entry: r3 = ScreenManager, r4 = parameter record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D01F8) {
  const uint32_t params_at = guest::r32(ctx.r4);
  ctx.r3 = load_u32(base, kPresenceSlot);
  ctx.r4 = kPresenceContext;
  sub_8252BF48(ctx, base);

  auto& params = guest::at<EventStepRecord>(base, params_at);
  params.previous = kLeaveMode;
  params.next_state = kLeaveMode;
  params.state = 0;
  params.frames = 0;
  scene_state(base).scene_active = 1;
  store_u32(base, kSceneActive, 1);

  uint32_t slot;
  if (track_active(base, 0)) {
    slot = 0;
    store_u32(base, kCurrentTrack, 0);
  } else {
    slot = load_u32(base, kCurrentTrack);
  }
  const uint32_t entry = load_u8(base, kSceneTable + 8 * scene_state(base).ambient.get());
  ctx.r3 = entry;
  sub_82671588(ctx, base);
  if (const auto held = static_cast<int32_t>(guest::r32(ctx.r3)); held != -1)
    scene_state(base).asset_slot = static_cast<uint8_t>(held);
  request_scene_track(ctx, base, slot, 1, track_value(base, entry));

  ctx.r3 = 1;
  sub_8259FCA8(ctx, base);
  wait_for_idle_text(base);
  guest::at<EventStepRecord>(base, params_at).next_state = 0;
  clear_work_area(base);
  sub_826BFCE0(ctx, base);
  ctx.r3 = 1;
}

// Per-frame update: r3 = ScreenManager, r4 = parameter record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D0508) {
  const uint32_t manager = guest::r32(ctx.r3), params_at = guest::r32(ctx.r4);
  {
    auto& params = guest::at<EventStepRecord>(base, params_at);
    params.frames = params.frames.get() + 1;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t result = frame.local(0x50);
  ctx.r3 = 0;
  ctx.r4 = result;
  ctx.r5 = kInputBlock;
  sub_8259DED0(ctx, base);
  const uint32_t stepped = guest::r32(ctx.r3);
  if (load_u32(base, result) == 2) {
    if (stepped == 1) {
      const uint32_t requested = guest::at<EventStepRecord>(base, params_at).next_state;
      if (requested == kLeaveMode) {
        auto& m = guest::at<screens::ScreenManager>(base, manager);
        m.redirect_argument = 16;
        m.history_mode = 4;
        ctx.r3 = 1;
        sub_825A1428(ctx, base);
      }
      ctx.r3 = params_at;
      ctx.r4 = requested;
      sub_826D0A88(ctx, base);
    } else {
      ctx.r3 = manager;
      ctx.r4 = params_at;
      ctx.r5 = kInputBlock;
      sub_826D05C0(ctx, base);
    }
  }
  ctx.r3 = 1;
}

// Mode switch: r3 = parameter record, r4 = the new mode.
PPC_FUNC_IMPL(__imp__sub_826D0A88) {
  const uint32_t params_at = guest::r32(ctx.r3), mode = guest::r32(ctx.r4);
  auto& params = guest::at<EventStepRecord>(base, params_at);
  const uint32_t left = params.state;
  params.next_state = kLeaveMode;
  params.state = mode;
  params.frames = 0;
  params.previous = left;

  switch (left) {
    case 3:
      ctx.r3 = 0;
      sub_824F02D8(ctx, base);
      resume_tasks(base, kMode3Tasks);
      break;
    case 5: resume_tasks(base, kMode5Tasks); break;
    case 8: resume_tasks(base, kMode8Tasks); break;
    default: break;
  }

  switch (mode) {
    case 1: fade_out_music(ctx, base); break;
    case 3: start_vacation_scene(ctx, base); break;
    case 5:
      suspend_tasks(base, kMode5Tasks);
      stop_text_channel(ctx, base);
      audio_options(ctx, base, 2);
      guest::at<EventStepRecord>(base, params_at).next_state = kAfterPrompt;
      store_u32(base, kMovieEnded, 0);
      break;
    case 6:
      start_text_fade(ctx, base);
      clear_caption_words(base);
      set_text_flags(base, 0x81);
      guest::at<EventStepRecord>(base, params_at).next_state = kAfterPrompt;
      break;
    case 7: set_text_flags(base, 0x2000); break;
    case 8:
      store_u8(base, kLoadRequest, 0);
      stop_text_channel(ctx, base);
      suspend_tasks(base, kMode8Tasks);
      audio_options(ctx, base, 3);
      store_u32(base, kMovieEnded, 0);
      break;
    case 9: end_vacation(ctx, base); break;
    case 11: open_message_window(ctx, base); break;
    default: break;
  }
}
