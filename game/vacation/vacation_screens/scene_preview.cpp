// The playlist editor's scene preview (editor states 4 to 10): the script
// interpreter's current work is stopped, the scene's cast is built from the
// entry and the girls' current items, its voice sequence and script start,
// it runs with its voice line and its music handling until near the end of
// the scene, a skip press, or its script stopping on its own, and the editor
// returns to the row the preview was started from.
#include <algorithm>

#include "sound/sound_manager/sound_records.h"
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_screens/playlist_editor.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using velra::game::front_end::call_routine;
using velra::game::front_end::signed_arg;

namespace {

constexpr uint32_t kInterpreterRunning = 0x833B4C68;  // byte, 1 while a script runs
constexpr uint32_t kScriptClock = 0x833B4C80;         // float, frames
constexpr uint32_t kStreamingBusy = 0x839472D8;       // byte, 1 while assets load
constexpr uint32_t kSceneBytes[] = {0x833B8DE8, 0x833B8514};
constexpr uint32_t kSceneByte = 0x833B8514;
constexpr uint32_t kAssetSlotCount = 0x833B8D98;
constexpr uint32_t kAssetSlots = 17;  // slots past these stop nothing
constexpr uint32_t kCharacterStateFlags[] = {0x833B852A, 0x833B85C2, 0x833B865A, 0x833B86F2};
constexpr uint32_t kGirlCodes = 0x82BE4B74;   // character code byte per girl
constexpr uint32_t kVoiceTable = 0x82C0AE1C;  // 90 event ids per scene value
constexpr uint32_t kVoiceRow = 90;
constexpr uint32_t kDuckFrames = 0x83986668;
constexpr uint32_t kDuckStep = 0x8398667C;
constexpr uint32_t kVolumeRecordWord = 0x8398A414;  // float +0x30: the voice level
constexpr uint32_t kFadeUnit = 0x823EB9D8;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kVoiceLevel = 0x821CE85C;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kCameraBlock = 0x839BC0F0;  // +0x3A0 record array, +0x3C8 index
constexpr uint32_t kCameraRecord = 0x1030;
constexpr uint32_t kCameraRecords = 8;
constexpr uint32_t kMusicOff = 0x2124;  // word of the music controller
constexpr uint32_t kScriptRecordSize = 64;
constexpr int32_t kEndMargin = 16;
constexpr int32_t kVoiceFrame = 15;

bool carries_music(uint32_t scene) { return scene == 163 || scene == 173; }

bool text_channel_busy(PPCContext& ctx, uint8_t* base) {
  return call_routine(ctx, base, sub_826EDE80) != 0;
}

int32_t script_clock(const uint8_t* base) {
  return guest::to_s32(guest::load_f32(base, kScriptClock));
}

bool interpreter_runs(const uint8_t* base) {
  return guest::load_u8(base, kInterpreterRunning) == 1;
}

// 15 frames of volume ramp toward `level` relative to the voice level.
void ramp_volume(uint8_t* base, uint32_t level) {
  guest::store_u32(base, kDuckFrames, 15);
  const uint32_t record = guest::load_u32(base, kVolumeRecordWord);
  const float voice = record != 0 ? guest::load_f32(base, record + 0x30) : 0.0f;
  const float step = guest::load_f32(base, kFadeUnit) * (guest::load_f32(base, level) - voice);
  guest::store_f32(base, kDuckStep, step);
}

// The music controller, 0 without an audio system.
uint32_t music_controller(const uint8_t* base) {
  const uint32_t audio = guest::load_u32(base, velra::game::sound_manager::kAudioSystemWord);
  return audio == 0
             ? 0
             : guest::load_u32(base, audio + velra::game::sound_manager::kMusicControllerField);
}

// The voice event of scene value v for girl g; 0 outside the table.
uint32_t voice_event(const uint8_t* base, int32_t v, uint32_t g) {
  if (v < 0 || g >= kSceneGirls) return 0;
  return guest::load_u32(base, kVoiceTable + 4 * (static_cast<uint32_t>(v) * kVoiceRow + g));
}

void fill_cast(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t entry, uint32_t record) {
  call_routine(ctx, base, sub_826F1EC8, {block, entry, record});
}

void end_preview(PPCContext& ctx, uint8_t* base, SceneScreenBlock& b) {
  call_routine(ctx, base, sub_826EDE10);
  b.editor_state = 8;
  call_routine(ctx, base, sub_824C42E0, {5, 8, 0});
  const auto index = static_cast<int32_t>(guest::load_u32(base, kCameraBlock + 0x3C8));
  const uint32_t records = guest::load_u32(base, kCameraBlock + 0x3A0);
  if (index >= 0 && index < static_cast<int32_t>(kCameraRecords) && records != 0) {
    const uint32_t r = records + kCameraRecord * static_cast<uint32_t>(index);
    if (guest::load_u32(base, r + 0xE24) != 0) guest::store_u32(base, r + 0x1024, 0xFFFFFFFFu);
  }
}

void running(PPCContext& ctx, uint8_t* base, SceneScreenBlock& b, const SceneEntry& e) {
  // A script that stopped before its end test could see it ends the preview.
  if (!interpreter_runs(base)) return end_preview(ctx, base, b);
  const uint32_t records = guest::load_u32(base, kCameraBlock + 0x3A0);
  if (records != 0 && guest::load_u32(base, records + 0xE24) != 0)
    guest::store_u32(base, records + 0x1024, 0);
  const uint32_t scene = e.scene_id;
  const uint32_t script = scene & 0xFFFF;
  if (call_routine(ctx, base, sub_826E28E0, {script}) != 0)
    call_routine(ctx, base, sub_8242C520, {0});
  const uint32_t g = b.girl;
  const int32_t clock = script_clock(base);
  if (b.preview_voice != 0) {
    const auto v = static_cast<int32_t>(call_routine(ctx, base, sub_826E43E8, {scene, g}));
    if (v != -1 && call_routine(ctx, base, sub_826696D0, {voice_event(base, v, g)}) == 0) {
      call_routine(ctx, base, sub_824C42E0, {5, 8, 0});
      ramp_volume(base, kOne);
    }
  } else if (clock == kVoiceFrame) {
    b.preview_voice = 1;
    const auto v = static_cast<int32_t>(call_routine(ctx, base, sub_826E43E8, {scene, g}));
    if (v != -1) {
      call_routine(ctx, base, sub_824C7028, {signed_arg(v), g});
      ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
      ctx.r4 = voice_event(base, v, g);
      ctx.f1 = guest::load_f32(base, kOne);
      ctx.r6 = 1;
      ctx.r7 = signed_arg(-1);
      sub_82666DA0(ctx, base);
      ramp_volume(base, kVoiceLevel);
    }
  }
  if (int64_t{e.length} - clock < kEndMargin) return end_preview(ctx, base, b);
  for (uint32_t user = 0; user < editor::kUserCount; ++user) {
    if (!editor::user_takes_part(base, user)) continue;
    if ((editor::pressed(ctx, base, user) & (editor::kPadSkip | editor::kPadBack)) != 0) {
      end_preview(ctx, base, b);
      menu_sound(ctx, base, kSceneSoundBack);
      return;
    }
  }
}

}  // namespace

namespace velra::game::vacation::editor {

void preview_frame(PPCContext& ctx, uint8_t* base, uint32_t block) {
  SceneScreenBlock& b = scene_block(base, block);
  const uint32_t entry = b.preview_entry;
  const SceneEntry& e = guest::at<SceneEntry>(base, entry);
  const uint32_t scene = e.scene_id;
  const uint32_t script = scene & 0xFFFF;
  guest::Frame frame(ctx, base, 0x60 + kScriptRecordSize);
  const uint32_t record = frame.local(0x60);
  switch (static_cast<uint32_t>(b.editor_state)) {
    case 4: {
      if (text_channel_busy(ctx, base)) return;
      b.removal.value = guest::load_f32(base, kZero);
      b.removal.steps = 0;
      b.removal.index = -1;
      call_routine(ctx, base, sub_824D7528, {0});
      if (interpreter_runs(base)) call_routine(ctx, base, sub_824B8B48);
      for (uint32_t byte : kSceneBytes) guest::store_u8(base, byte, 0);
      call_routine(ctx, base, sub_8258CE60, {4});
      const auto slots = static_cast<int32_t>(guest::load_u32(base, kAssetSlotCount));
      for (int32_t slot = 0; slot < std::min(slots, static_cast<int32_t>(kAssetSlots)); ++slot)
        call_routine(ctx, base, sub_8266F498, {static_cast<uint32_t>(slot), 0});
      fill_cast(ctx, base, block, entry, record);
      call_routine(ctx, base, sub_824BF888, {script, 255, 4, record});
      b.editor_state = 5;
      b.playback = 1;
      return;
    }
    case 5:
      if (guest::load_u8(base, kStreamingBusy) == 1) return;
      fill_cast(ctx, base, block, entry, record);
      call_routine(ctx, base, sub_824B8AB0, {script, 0, record});
      b.editor_state = 6;
      return;
    case 6:
      if (script_clock(base) <= 0) return;
      call_routine(ctx, base, sub_826EDDA0);
      b.editor_state = 7;
      b.preview_voice = 0;
      if (carries_music(scene)) {
        if (const uint32_t music = music_controller(base); music != 0) {
          call_routine(ctx, base, sub_82745140, {music});
          guest::store_u32(base, music + kMusicOff, 0);
        }
      }
      return;
    case 7: return running(ctx, base, b, e);
    case 8:
      if (text_channel_busy(ctx, base)) return;
      call_routine(ctx, base, sub_824B8B48);
      for (uint32_t flag : kCharacterStateFlags) guest::store_u8(base, flag, 0);
      guest::store_u8(base, kSceneByte, 0);
      if (carries_music(scene)) {
        if (const uint32_t music = music_controller(base); music != 0)
          guest::store_u32(base, music + kMusicOff, 1);
        call_routine(ctx, base, sub_8265F2C8, {0});
      }
      if (b.preview_voice != 0) ramp_volume(base, kOne);
      call_routine(ctx, base, sub_824C1AD8, {0, signed_arg(-1)});
      b.editor_state = 9;
      return;
    case 9:
      if (guest::load_u8(base, kStreamingBusy) == 1) return;
      call_routine(ctx, base, sub_826EDDA0);
      b.editor_state = 10;
      b.playback = 0;
      return;
    case 10:
      if (text_channel_busy(ctx, base)) return;
      b.editor_state = static_cast<uint32_t>(b.saved_editor_state);
      call_routine(ctx, base, sub_82669180, {5});
      return;
    default: return;
  }
}

}  // namespace velra::game::vacation::editor

// Cast of scene entry r4 into the 64-byte script-thread record r5, for block
// r3: the record's defaults, then the first cast girl with the entry's item
// and the second (unless 9, none) with her current item, in the places the
// entry's cast order gives.
PPC_FUNC_IMPL(__imp__sub_826F1EC8) {
  const uint32_t block = guest::r32(ctx.r3);
  const uint32_t entry = guest::r32(ctx.r4);
  const uint32_t record = guest::r32(ctx.r5);
  call_routine(ctx, base, sub_824C0558, {record});
  const SceneScreenBlock& b = scene_block(base, block);
  const SceneEntry& e = guest::at<SceneEntry>(base, entry);
  const uint32_t first = e.cast_girl;
  const auto second = static_cast<int32_t>(e.second_girl);
  const uint32_t first_place = e.cast_order == 0 ? 0 : 1;
  auto put = [&](uint32_t place, uint32_t girl, uint32_t item) {
    guest::store_u8(base, record + 8 + 12 * place, guest::load_u8(base, kGirlCodes + girl));
    guest::store_u16(base, record + 10 + 12 * place, static_cast<uint16_t>(item));
  };
  if (first < kSceneGirls) put(first_place, first, e.item_key);
  if (second != static_cast<int32_t>(kNoGirlValue) && second >= 0 &&
      second < static_cast<int32_t>(kSceneGirls))
    put(1 - first_place, static_cast<uint32_t>(second), b.item_key[second]);
}
