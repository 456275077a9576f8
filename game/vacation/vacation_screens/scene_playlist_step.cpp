// The scene playlist's step (method slot 0) and its state routines: start of
// the first scene, a scene running to its end frame with its voice line and
// the overlay fading in and out, the step between scenes, the caption wait,
// the pause before a replay, the closing and the finished state. The step is
// one loop over a table of states. The script interpreter runs the scenes in
// its fibers on the same thread and shares the frame counter and flags read
// here.
#include <algorithm>

#include "core/main_loop/main_loop.h"
#include "ui/front_end/routine_calls.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/display_items.h"
#include "vacation/vacation_screens/event_record.h"
#include "vacation/vacation_screens/scene_playlist.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using front_end::call_routine;
using guest::r32;
using guest::sign_extend;

constexpr uint32_t kScriptFrame = 0x833B4C80;  // f32, the running script's frame
constexpr uint32_t kEndedEarly = 0x833B4C74;   // 1: a scene ended before its script did
constexpr uint32_t kStreamingBusy = 0x839472D8;
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kVoiceTable = 0x82C0AE1C;  // 90 words per value, one per girl
constexpr uint32_t kVoiceRow = 360;
constexpr uint32_t kVolumeChanged = 0x83986668;  // the fourth volume: frames to apply
constexpr uint32_t kVolumeLevel = 0x8398667C;    // and its level relative to the default
constexpr uint32_t kVolumeDefaults = 0x8398A414;
constexpr uint32_t kVolumeDefault = 48;
constexpr uint32_t kVolumeFrames = 15;
constexpr uint32_t kViewRecordWord = 0x839BC490;
constexpr uint32_t kViewInUse = 3620, kViewCamera = 4132;
constexpr uint32_t kSceneWord = 0x83DCA2BC;
constexpr uint32_t kPauseCounter = 0x83DC8CB4;
constexpr uint32_t kScriptFibers = 0x82C3E400;
constexpr uint32_t kScriptFiberTask = 3;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kAudioPaused = 16;  // word of the audio object

constexpr uint32_t kFullLevel = 0x82063DE0;
constexpr uint32_t kEmptyLevel = 0x823E9434;
constexpr uint32_t kLevelUp = 0x821CB190;
constexpr uint32_t kLevelDown = 0x821CE4BC;
constexpr uint32_t kVoiceVolume = 0x821CE85C;
constexpr uint32_t kVolumeScale = 0x823EB9D8;

constexpr uint32_t kSubtitleSlot = 5;
constexpr uint32_t kCloseFrames = 8;
constexpr uint32_t kClosingSound = 8;  // offset in the menu sound table
constexpr int32_t kVoiceFrame = 15;
constexpr int32_t kCaptionFrames = 15;  // the last scene's caption starts this close to its end
constexpr int32_t kFadeOutFrames = 30;  // and its overlay starts fading this close
constexpr uint32_t kCastRecordSize = 64;

ScenePlaylist& list(uint8_t* base, uint32_t playlist) { return scene_playlist(base, playlist); }

// True once after a state change: the entered flag is cleared and the
// state's entry actions are due.
bool entering(uint8_t* base, uint32_t playlist) {
  ScenePlaylist& p = list(base, playlist);
  if (p.entered == 0) return false;
  p.entered = 0;
  return true;
}

void set_state(PPCContext& ctx, uint8_t* base, uint32_t playlist, uint32_t state) {
  ctx.r4 = state;
  guest::call_virtual(ctx, base, playlist, kPlaylistSetStateSlot);
}

bool own_music_scene(uint32_t scene) { return scene == 163 || scene == 173; }

// The current entry's scene id; a free id while the index lies outside the
// 20 slots.
uint32_t current_scene(uint8_t* base, uint32_t playlist) {
  const int32_t i = list(base, playlist).current;
  if (i < 0 || i >= static_cast<int32_t>(kPlaylistEntries)) return kFreeScene;
  return list(base, playlist).entries[i].scene;
}

bool is_last(uint8_t* base, uint32_t playlist) {
  const ScenePlaylist& p = list(base, playlist);
  return static_cast<uint32_t>(p.current + 1) == p.count;
}

int32_t script_frame(const uint8_t* base) {
  return guest::to_s32(guest::load_f32(base, kScriptFrame));
}

bool caption_active(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;  // no argument: r3 goes in clear
  sub_826EDE80(ctx, base);
  return r32(ctx.r3) != 0;
}

void close_subtitle(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_824C42E0, {kSubtitleSlot, kCloseFrames, 0});
}

// The fourth volume value set to `level` (a constant's address) over 15
// frames, relative to its configured default.
void set_volume(uint8_t* base, uint32_t level) {
  const float standard =
      guest::load_f32(base, guest::load_u32(base, kVolumeDefaults) + kVolumeDefault);
  const float offset = guest::load_f32(base, level) - standard;
  guest::store_u32(base, kVolumeChanged, kVolumeFrames);
  guest::store_f32(base, kVolumeLevel, offset * guest::load_f32(base, kVolumeScale));
}

void music_plays(uint8_t* base, uint32_t value) {
  guest::store_u32(base, music_controller(base) + kMusicPlays, value);
}

// The scene's own music is over: the vacation's music plays again from track 0.
void resume_music(PPCContext& ctx, uint8_t* base) {
  music_plays(base, 1);
  call_routine(ctx, base, sub_8265F2C8, {0});
}

void fade_out_music(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_82745140, {music_controller(base)});
  music_plays(base, 0);
}

void lower_level(uint8_t* base, ScenePlaylist& p) {
  p.level =
      std::max(p.level - guest::load_f32(base, kLevelDown), guest::load_f32(base, kEmptyLevel));
}

// The voice line value v of a scene for girl g (below 9), -1 for none.
int32_t voice_value(PPCContext& ctx, uint8_t* base, uint32_t scene, uint32_t girl) {
  return static_cast<int32_t>(call_routine(ctx, base, sub_826E43E8, {scene, girl}));
}

uint32_t voice_sound(const uint8_t* base, int32_t value, uint32_t girl) {
  return guest::load_u32(base, kVoiceTable + kVoiceRow * static_cast<uint32_t>(value) + 4 * girl);
}

// The voice line of a scene in per-entry music mode: it starts on the step in
// which the script frame is exactly 15; once started, the subtitle window
// closes and the volume returns to full whenever the voice no longer plays.
void voice_line(PPCContext& ctx, uint8_t* base, uint32_t playlist, const ScenePlaylistEntry& e) {
  const uint32_t girl = e.girl_a;
  if (list(base, playlist).voice_started == 0) {
    if (script_frame(base) != kVoiceFrame) return;
    list(base, playlist).voice_started = 1;
    if (girl >= kNoCastGirl) return;
    const int32_t value = voice_value(ctx, base, e.scene, girl);
    if (value == -1) return;
    call_routine(ctx, base, sub_824C7028, {sign_extend(value), girl});
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = voice_sound(base, value, girl);
    ctx.r5 = 1;
    ctx.r6 = sign_extend(-1);
    ctx.f1 = guest::load_f32(base, kFullLevel);
    sub_82666DA0(ctx, base);
    set_volume(base, kVoiceVolume);
    return;
  }
  if (girl >= kNoCastGirl) return;
  const int32_t value = voice_value(ctx, base, e.scene, girl);
  if (value == -1) return;
  if (call_routine(ctx, base, sub_826696D0, {voice_sound(base, value, girl)}) != 0) return;
  close_subtitle(ctx, base);
  set_volume(base, kFullLevel);
}

// Text channel 0's display item, initialised like the caption start of style
// 17 but with no frames.
void reset_caption(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x60 + sizeof(ui_text::DisplayItemTemplate));
  const uint32_t address = frame.local(0x60);
  auto& t = guest::at<ui_text::DisplayItemTemplate>(base, address);
  t.kind = 0;
  t.variant = 1;
  t.priority = 0;
  t.stay = 1;
  t.curve = 1;
  t.fade_in = 0;
  t.delay = 0;
  t.fade_mode = 17;
  t.white = 0;
  t.running = 0;
  call_routine(ctx, base, sub_824DABF0,
               {ui_text::kDisplayItemSet, ui_text::display_item_address(0), address, 0});
}

void hold_fiber_task(uint8_t* base, bool hold) {
  TaskRecord& t = task(base, kScriptFiberTask);
  if ((t.flags.get() & kTaskInUse) == 0) return;
  t.flags = hold ? (t.flags.get() | kTaskSuspended) : (t.flags.get() & ~kTaskSuspended);
}

// State 6: the overlay is emptied once; every step reports the end.
void finished_state(PPCContext& ctx, uint8_t* base) {
  const uint32_t playlist = r32(ctx.r3);
  if (entering(base, playlist) && list(base, playlist).overlay != 0)
    list(base, playlist).level = guest::load_f32(base, kEmptyLevel);
  ctx.r3 = kStepFinished;
}

// One row per state, in state order.
constexpr PPCFunc* kStateRoutines[] = {
    sub_826F2BF8,    // 0 start
    sub_826F2D58,    // 1 scene running
    sub_826F31A8,    // 2 between scenes
    sub_826F32B8,    // 3 caption wait
    sub_826F3428,    // 4 pause
    sub_826F3530,    // 5 closing
    finished_state,  // 6 finished
};

}  // namespace

// Step of the scene playlist r3 (method slot 0): runs the routine of its
// state; a state past the table reports the end without one. Afterwards the
// enabled overlay is drawn at its level. r3 = 0 frame done, 1 step again at
// once, 2 finished.
PPC_FUNC_IMPL(__imp__sub_826F2AC0) {
  const uint32_t playlist = r32(ctx.r3);
  const uint32_t state = list(base, playlist).state;
  uint32_t result = kStepFinished;
  if (state < std::size(kStateRoutines)) {
    ctx.r3 = playlist;
    kStateRoutines[state](ctx, base);
    result = r32(ctx.r3);
  }
  if (list(base, playlist).overlay != 0) {
    ctx.f1 = static_cast<float>(list(base, playlist).level);
    sub_824FA7F8(ctx, base);
  }
  ctx.r3 = result;
}

// State 0, start (r3 = playlist): starts the first entry's voice sequence
// on entry; an empty playlist finishes at once (r3 = 1). Once the asset
// streaming manager is idle the first scene's script starts with its cast,
// the others are queued, and the scenes run (state 1); in music mode 1 the
// vacation's music playlist starts. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826F2BF8) {
  const uint32_t playlist = r32(ctx.r3);
  bool ok = true;
  if (entering(base, playlist)) ok = call_routine(ctx, base, sub_826F3858, {playlist}) != 0;
  uint32_t first = 0;
  while (first < kPlaylistEntries && list(base, playlist).entries[first].scene == kFreeScene)
    ++first;
  if (!ok || first == kPlaylistEntries) {
    set_state(ctx, base, playlist, kPlaylistFinished);
    ctx.r3 = kStepAgain;
    return;
  }
  if (guest::load_u8(base, kStreamingBusy) == 1) {
    ctx.r3 = kStepFrameDone;
    return;
  }
  {
    guest::Frame frame(ctx, base, 0x60 + kCastRecordSize);
    const uint32_t record = frame.local(0x60);
    call_routine(ctx, base, sub_826F39D0,
                 {playlist, record, playlist_entry_address(playlist, first)});
    const uint32_t cast = r32(ctx.r3) != 0 ? record : 0;
    call_routine(ctx, base, sub_824B8AB0,
                 {list(base, playlist).entries[first].scene & 0xFFFF, 0, cast});
  }
  call_routine(ctx, base, sub_826F3918, {playlist, 1});
  list(base, playlist).current = -1;
  set_state(ctx, base, playlist, kPlaylistScene);
  if (list(base, playlist).music_mode == 1) {
    music_plays(base, 1);
    sub_8265FB58(ctx, base);
  }
  ctx.r3 = kStepFrameDone;
}

// State 1, a scene running (r3 = playlist). On entry the next entry becomes
// current (the caption starts before the first; the last one queues every
// script again for a replay). Each step raises the overlay while no caption
// shows, runs the view input of scenes that have one, the voice line, and
// the end test: the last scene ends 15 frames before its end frame (closing,
// or the caption wait), the others at their end frame (state 2). A skip
// request closes the playlist.
PPC_FUNC_IMPL(__imp__sub_826F2D58) {
  const uint32_t playlist = r32(ctx.r3);
  if (entering(base, playlist)) {
    if (list(base, playlist).current < 0) sub_826EDDA0(ctx, base);
    const int32_t i = list(base, playlist).current + 1;
    list(base, playlist).current = i;
    // An index past the slots (a count that no entry backs) ends the
    // playlist instead of reading past it.
    if (i >= static_cast<int32_t>(kPlaylistEntries)) {
      set_state(ctx, base, playlist, kPlaylistClosing);
      ctx.r3 = kStepFrameDone;
      return;
    }
    if (is_last(base, playlist)) call_routine(ctx, base, sub_826F3918, {playlist, 0});
    list(base, playlist).skip = 0;
    if (list(base, playlist).music_mode == 0) {
      list(base, playlist).voice_started = 0;
      if (own_music_scene(list(base, playlist).entries[i].scene)) fade_out_music(ctx, base);
    }
    guest::store_u32(base, kSceneWord, 0);
  }
  const int32_t i = list(base, playlist).current;
  if (i < 0 || i >= static_cast<int32_t>(kPlaylistEntries)) {
    set_state(ctx, base, playlist, kPlaylistClosing);
    ctx.r3 = kStepFrameDone;
    return;
  }
  if (list(base, playlist).overlay != 0 && !caption_active(ctx, base))
    list(base, playlist).level = list(base, playlist).level + guest::load_f32(base, kLevelUp);
  if (list(base, playlist).overlay != 0)
    list(base, playlist).level =
        std::min<float>(list(base, playlist).level, guest::load_f32(base, kFullLevel));
  const uint32_t view = guest::load_u32(base, kViewRecordWord);
  if (guest::load_u32(base, view + kViewInUse) != 0) guest::store_u32(base, view + kViewCamera, 0);
  const ScenePlaylistEntry entry = list(base, playlist).entries[i];
  if (call_routine(ctx, base, sub_826E28E0, {entry.scene & 0xFFFF}) != 0)
    call_routine(ctx, base, sub_8242C520, {0});
  if (list(base, playlist).music_mode == 0) voice_line(ctx, base, playlist, entry);
  const int32_t f = script_frame(base);
  const auto left =
      static_cast<int32_t>(static_cast<uint32_t>(entry.end.get()) - static_cast<uint32_t>(f));
  if (is_last(base, playlist)) {
    if (left <= kCaptionFrames) {
      const bool closing = list(base, playlist).closing_mode == 1;
      set_state(ctx, base, playlist, closing ? kPlaylistClosing : kPlaylistCaption);
      ctx.r3 = closing ? kStepFrameDone : kStepAgain;
      return;
    }
    if (list(base, playlist).overlay != 0 && left <= kFadeOutFrames)
      lower_level(base, list(base, playlist));
  } else if (f >= entry.end) {
    if (f < entry.length) guest::store_u32(base, kEndedEarly, 1);
    set_state(ctx, base, playlist, kPlaylistBetween);
    ctx.r3 = kStepAgain;
    return;
  }
  if (list(base, playlist).skip != 0) set_state(ctx, base, playlist, kPlaylistClosing);
  ctx.r3 = kStepFrameDone;
}

// State 2, between scenes (r3 = playlist): on entry the subtitle window
// closes and, after a scene with music of its own, the vacation's music and
// an empty caption come back; the next step is the next scene. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826F31A8) {
  const uint32_t playlist = r32(ctx.r3);
  if (entering(base, playlist)) {
    close_subtitle(ctx, base);
    if (list(base, playlist).music_mode == 0 && own_music_scene(current_scene(base, playlist))) {
      resume_music(ctx, base);
      reset_caption(ctx, base);
    }
  }
  set_state(ctx, base, playlist, kPlaylistScene);
  ctx.r3 = kStepFrameDone;
}

// State 3, caption wait (r3 = playlist): on entry the subtitle window closes
// and the closing caption starts; once it is over the scene counts as ended
// early when its script had not run out, the music comes back after a scene
// with its own (unless the series starts with one), and the pause follows
// the last scene. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826F32B8) {
  const uint32_t playlist = r32(ctx.r3);
  if (entering(base, playlist)) {
    close_subtitle(ctx, base);
    sub_826EDE10(ctx, base);
  }
  if (caption_active(ctx, base)) {
    ctx.r3 = kStepFrameDone;
    return;
  }
  const int32_t i = list(base, playlist).current;
  if (i >= 0 && i < static_cast<int32_t>(kPlaylistEntries) &&
      script_frame(base) < list(base, playlist).entries[i].length)
    guest::store_u32(base, kEndedEarly, 1);
  if (list(base, playlist).music_mode == 0 && own_music_scene(current_scene(base, playlist)) &&
      !own_music_scene(list(base, playlist).entries[0].scene))
    resume_music(ctx, base);
  set_state(ctx, base, playlist, is_last(base, playlist) ? kPlaylistPause : kPlaylistScene);
  ctx.r3 = kStepFrameDone;
}

// State 4, pause (r3 = playlist): on entry the script fibers are held, the
// game pauses and the sound stops; after the pause length in frames they run
// again and the series replays from its first scene (state 1, r3 = 1).
PPC_FUNC_IMPL(__imp__sub_826F3428) {
  const uint32_t playlist = r32(ctx.r3);
  if (entering(base, playlist)) {
    guest::store_u32(base, kPauseCounter, 0);
    call_routine(ctx, base, sub_8250B490, {kScriptFibers});
    hold_fiber_task(base, true);
    guest::store_u8(base, kPauseByte, 1);
    guest::store_u32(base, guest::load_u32(base, kAudioObject) + kAudioPaused, 1);
    sub_8273B1E0(ctx, base);
  }
  const auto counter = static_cast<int32_t>(guest::load_u32(base, kPauseCounter));
  if (counter < list(base, playlist).pause_length) {
    guest::store_u32(base, kPauseCounter, static_cast<uint32_t>(counter + 1));
    ctx.r3 = kStepFrameDone;
    return;
  }
  hold_fiber_task(base, false);
  sub_824B9598(ctx, base);
  guest::store_u8(base, kPauseByte, 0);
  sub_824FFF78(ctx, base);
  list(base, playlist).current = -1;
  set_state(ctx, base, playlist, kPlaylistScene);
  ctx.r3 = kStepAgain;
}

// State 5, closing (r3 = playlist): on entry the subtitle window closes, the
// closing caption starts and, in per-entry music mode, the closing sound
// plays. The overlay fades out while the caption shows; then the script
// interpreter stops, the music fades out (music mode 1) or comes back after
// a scene with its own, a raised voice volume returns to full, and the
// playlist has finished (state 6). r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826F3530) {
  const uint32_t playlist = r32(ctx.r3);
  if (entering(base, playlist)) {
    close_subtitle(ctx, base);
    sub_826EDE10(ctx, base);
    if (list(base, playlist).music_mode == 0) screens::play_menu_sound(ctx, base, kClosingSound);
  }
  if (list(base, playlist).overlay != 0) lower_level(base, list(base, playlist));
  if (caption_active(ctx, base)) {
    ctx.r3 = kStepFrameDone;
    return;
  }
  sub_824B8B48(ctx, base);
  const uint32_t mode = list(base, playlist).music_mode;
  if (mode == 1) {
    fade_out_music(ctx, base);
  } else if (mode == 0) {
    if (own_music_scene(current_scene(base, playlist))) resume_music(ctx, base);
    if (list(base, playlist).voice_started != 0) set_volume(base, kFullLevel);
  }
  set_state(ctx, base, playlist, kPlaylistFinished);
  ctx.r3 = kStepFrameDone;
}
