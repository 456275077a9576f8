// Scene start-up and scene end of the script interpreter. Every script entry
// puts the state that scripts change back to a known start (option bits,
// camera sequence, the characters' script-driven fields, camera records and
// tracks, the location's scene object, the voice-line window, per-script
// flags); the end of a scripted scene undoes the same state once and reports
// the scene to the game flow.
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

using namespace velra::game::front_end;
using guest::r32;

namespace {

constexpr uint32_t kThread = kLiveScriptThread;

// Camera effect record and its defaults (image constants, mode 3, flag 0).
constexpr uint32_t kCameraEffect = 0x82BDCF78;
constexpr uint32_t kCameraEffectDefaults[7] = {0x821CE5A0, 0x82063DE0, 0x821CE610, 0x82063DE0,
                                               0x821CE7D4, 0x821CB16C, 0x820BD90C};
constexpr uint32_t kCameraControl = 0x83C21AF0;
constexpr uint32_t kCameraSequenceOutput = 0x83C21B20;

// Camera track player: its track records and current track, and the lens.
constexpr uint32_t kTrackRecords = 0x839BC490;
constexpr uint32_t kCurrentTrack = 0x839BC4B8;
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kTrackLive = 3620;
constexpr uint32_t kLens = 0x82E23320;
constexpr uint32_t kLensSize = 128;
constexpr uint32_t kTrackLens = 2944;

constexpr uint32_t kOne = 0x82063DE0;  // f32 1.0 of the image

// Location scene objects: code x 2 + entry for codes below 44, else entry.
constexpr uint32_t kLocationObjects = 0x82B82CF8;
constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kCurrentLocationEntry = 0x833B745F;

constexpr uint32_t kScriptFlagTable = 0x82C31EEC;
constexpr uint32_t kModelClassWord = 0x82C3143C;
constexpr uint32_t kSecondFlagWord = 0x82C3192C;
constexpr uint32_t kFlagMirror = 0x8398410C;
constexpr uint32_t kSecondFlagMirror = 0x82BDCCD4;
constexpr uint32_t kVoiceLineShown = 0x83984120;
constexpr uint32_t kSceneVariant = 0x82E2DDD8;
constexpr uint32_t kEventVariantByte = 0x83989EA7;
constexpr uint32_t kSceneWords = 0x833B7320;  // four words

uint32_t location_object(const uint8_t* base) {
  const uint32_t entry = guest::load_u8(base, kCurrentLocationEntry);
  const uint32_t code = guest::load_u8(base, kLocationCodes + entry);
  const uint32_t index = code < 44 ? code * 2 + entry : entry;
  return guest::load_u32(base, kLocationObjects + 4 * index);
}

void call_location_object(PPCContext& ctx, uint8_t* base, uint32_t offset, bool with_zero) {
  const uint32_t object = location_object(base);
  if (with_zero) ctx.r4 = 0;
  guest::call_virtual(ctx, base, object, offset / 4);
}

void reset_camera_effect(uint8_t* base) {
  guest::store_u32(base, kCameraEffect, 3);
  for (uint32_t i = 0; i < 7; ++i) {
    guest::store_u32(base, kCameraEffect + 4 + 4 * i,
                     guest::load_u32(base, kCameraEffectDefaults[i]));
  }
  guest::store_u8(base, kCameraEffect + 32, 0);
}

// The current track when it is one of the eight and live, else 0.
uint32_t live_current_track(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kCurrentTrack);
  if (index >= 8) return 0;
  const uint32_t track = guest::load_u32(base, kTrackRecords) + kTrackSize * index;
  return guest::load_u32(base, track + kTrackLive) != 0 ? track : 0;
}

void reset_lens_into_current_track(uint8_t* base) {
  const uint32_t one = guest::load_u32(base, kOne);
  guest::store_u32(base, kLens + 32, one);
  guest::store_u32(base, kLens + 36, one);
  for (uint32_t offset : {40u, 44u, 112u, 116u}) guest::store_u32(base, kLens + offset, 0);
  for (uint32_t offset : {0u, 16u, 80u, 96u}) guest::fill_guest(base, kLens + offset, 0, 16);
  if (const uint32_t track = live_current_track(base)) {
    guest::copy_guest(base, track + kTrackLens, kLens, kLensSize);
  }
}

void clear_script_values(uint8_t* base) {
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u32(base, kThread + offsetof(ScriptThread, script_values) + 4 * i, 0);
  }
}

void clear_scene_words(uint8_t* base) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, kSceneWords + 4 * i, 0);
}

void clear_character_bytes(uint8_t* base) {
  for (uint32_t c = 0; c < kCharacterCount; ++c) {
    guest::store_u8(base, character_state_address(c) + 75, 0);
    guest::store_u8(base, character_state_address(c) + 10, 0);
  }
  for (uint32_t i = 0; i < 4; ++i) guest::store_u8(base, kScriptBytes + i, 0);
}

// The scene variant of the current script: the event form in event mode 4
// with parameter variant 4, else the script's record in the vacation tables,
// else 1.
uint32_t scene_variant(PPCContext& ctx, uint8_t* base) {
  const auto& t = script_thread(base, kThread);
  if (t.params.variant == 4 && guest::load_u32(base, kEventModeWord) == 4) {
    return guest::load_u8(base, kEventVariantByte) % 4;
  }
  const uint32_t script = t.current_script.get();
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t buffer = frame.local(0x50);
  if (call_routine(ctx, base, sub_826E2670, {script, buffer}) != 0) {
    return guest::load_u16(base, buffer + 2);
  }
  if (call_routine(ctx, base, sub_826E2808, {script, buffer}) != 0) {
    return guest::load_u16(base, buffer + 4);
  }
  return 1;
}

void apply_script_flags(uint8_t* base, uint32_t script) {
  guest::store_u32(base, kModelClassWord, 1);
  guest::store_u32(base, kSecondFlagWord, 1);
  for (uint32_t at = kScriptFlagTable;; at += 4) {
    const uint32_t id = guest::load_u16(base, at);
    if (id == 0xFFFF) return;
    if (id != script) continue;
    const uint32_t flags = guest::load_u16(base, at + 2);
    if (flags & 0x0001) guest::store_u32(base, kModelClassWord, 0);
    if (flags & 0x0002) guest::store_u32(base, kSecondFlagWord, 0);
    return;
  }
}

// Model variants and flags back to their defaults, voice-line window off.
void reset_models_and_voice_window(PPCContext& ctx, uint8_t* base) {
  guest::store_u32(base, 0x834BD63C, 0);
  call_routine(ctx, base, sub_824BBC10);
  call_routine(ctx, base, sub_824BBED0, {0});
}

}  // namespace

// Scene start-up: r3 = the thread (the live one). Runs on every script
// entry, also while a scene is active.
PPC_FUNC_IMPL(__imp__sub_824B8D58) {
  const uint32_t thread = r32(ctx.r3);
  {
    auto& t = script_thread(base, thread);
    t.option_bits = static_cast<uint16_t>((t.option_bits.get() & ~0x0008u) | 0x00F0u);
    t.start_words[0] = 0xFFFF;
    t.start_words[1] = 0xFFFF;
    t.camera_sequence.active = 0;
    t.camera_sequence.countdown = 0;
    t.camera_sequence.entry = 0;
    t.camera_sequence.list = 0;
  }
  guest::store_u32(base, kCameraSequenceOutput, 0);
  call_routine(ctx, base, sub_824C0098);
  clear_character_bytes(base);
  guest::store_u8(base, 0x833B8514, 0);
  for (uint32_t c = 0; c < kCharacterCount; ++c) call_routine(ctx, base, sub_824735E0, {c});

  clear_script_values(base);
  guest::store_u32(base, kThread + offsetof(ScriptThread, script_value),
                   guest::load_u32(base, kZeroConstant));
  guest::store_u8(base, 0x83950563, 0);
  guest::store_u32(base, kScriptWord, 0);
  call_routine(ctx, base, sub_825460A0, {kCameraControl});
  reset_camera_effect(base);
  call_location_object(ctx, base, 96, false);

  if (const uint32_t track = live_current_track(base)) guest::store_u32(base, track + 3108, 0);
  reset_lens_into_current_track(base);

  guest::store_u8(base, 0x833B74B1, 0);
  guest::store_u8(base, 0x833B4C5E, 0);
  call_location_object(ctx, base, 100, true);
  clear_scene_words(base);
  guest::store_u32(base, 0x82D7A030, 1);

  guest::store_u32(base, kSceneVariant, scene_variant(ctx, base));
  reset_models_and_voice_window(ctx, base);

  guest::store_u32(base, kVoiceLineShown, 0);
  apply_script_flags(base, script_thread(base, kThread).current_script.get());
  guest::store_u32(base, kFlagMirror, 0);
  guest::store_u32(base, kSecondFlagMirror, 1);
}

// Scene end: clears the live thread's active byte, stops its side fibers and
// undoes the scene state, returns the music volume and reports the scene to
// the game flow. Does nothing once the active byte is 0.
PPC_FUNC_IMPL(__imp__sub_824B91A0) {
  if (script_thread(base, kThread).active == 0) return;
  {
    auto& t = script_thread(base, kThread);
    t.active = 0;
    t.idle = 0;
  }
  call_routine(ctx, base, sub_824C0458, {script_thread(base, kThread).side_set});

  reset_camera_effect(base);
  call_routine(ctx, base, sub_825460A0, {kCameraControl});
  guest::store_u32(base, kCameraControl, 2);

  clear_character_bytes(base);
  guest::store_u32(base, 0x834262A4, guest::load_u32(base, kOne));

  const uint32_t tracks = guest::load_u32(base, kTrackRecords);
  auto live = [&](uint32_t n) {
    return guest::load_u32(base, tracks + kTrackSize * n + kTrackLive);
  };
  if (live(0) != 0) {
    const uint32_t track = tracks;
    guest::store_u32(base, track + 4132, 0xFFFFFFFFu);
    for (uint32_t offset : {3536u, 3548u, 3552u}) guest::store_u32(base, track + offset, 0);
  }
  for (uint32_t n : {1u, 7u}) {
    if (live(n) == 0) continue;
    const uint32_t track = tracks + kTrackSize * n;
    for (uint32_t offset : {3596u, 3620u, 3660u}) guest::store_u32(base, track + offset, 0);
    if (guest::load_u32(base, kCurrentTrack) == n)
      guest::store_u32(base, kCurrentTrack, 0xFFFFFFFFu);
  }
  reset_lens_into_current_track(base);

  guest::store_u8(base, 0x833B74B1, 0);
  guest::store_u32(base, kScriptWord, 0);
  guest::store_u32(base, kThread + offsetof(ScriptThread, script_value),
                   guest::load_u32(base, kZeroConstant));
  clear_script_values(base);
  call_location_object(ctx, base, 100, true);
  clear_scene_words(base);

  // The music volume returns to the level of the save data's volume byte.
  const uint32_t volume = guest::load_u8(base, guest::load_u32(base, 0x82E95C64));
  const float target = static_cast<float>(volume) * guest::load_f32(base, 0x821CB0B8);
  if (guest::load_f32(base, 0x821CE354) >= target && target >= guest::load_f32(base, kOne)) {
    guest::store_u32(base, 0x83986660, 1);
    const uint32_t music = guest::load_u32(base, 0x8398A414);
    guest::store_f32(base, 0x83986674, target - guest::load_f32(base, music + 16));
  }

  const auto& t = script_thread(base, kThread);
  const uint32_t start = t.start_script.get();
  const uint32_t profile = guest::load_u8(base, 0x82BE4B58 + t.scene.characters[0].code);
  const bool stop_sound = t.params.end_sound.get() != 0;
  call_routine(ctx, base, sub_82504630, {start, profile});
  if (stop_sound) call_routine(ctx, base, sub_82669180, {5});

  reset_models_and_voice_window(ctx, base);
  guest::store_u32(base, kFlagMirror, 0);
  guest::store_u32(base, kSecondFlagMirror, 1);
}

// Resets the script-driven fields of the four characters.
PPC_FUNC_IMPL(__imp__sub_824C0098) {
  for (uint32_t c = 0; c < kCharacterCount; ++c) {
    call_routine(ctx, base, sub_824FEC88, {c});
    const uint32_t state = character_state_address(c);
    guest::store_u32(base, state + 48, guest::load_u32(base, kOne));
    guest::store_u16(base, state + 52, 0);
    guest::store_u8(base, state + 56, 1);
    guest::store_u8(base, state + 58, 0);
    guest::store_u8(base, state + 62, 0);
    guest::store_u16(base, state + 64, 0);
    guest::store_u16(base, state + 66, 0);
  }
}

// Scene refresh after a location switch: the front-end's scene routine, the
// slot registry reset (unless a scripted scene runs) and the stage after it,
// then the location object's refresh with 0.
PPC_FUNC_IMPL(__imp__sub_824C0108) {
  call_routine(ctx, base, sub_825BB430);
  guest::store_u32(base, 0x82E2DD28, 1);
  if (script_thread(base, kThread).active != 1) call_routine(ctx, base, sub_825C03E0);
  call_routine(ctx, base, sub_825C9190);
  call_location_object(ctx, base, 100, true);
}

// r3 = 1 while a scripted scene runs and the script word is set, else 0.
PPC_FUNC_IMPL(__imp__sub_824C0288) {
  ctx.r3 = script_thread(base, kThread).active != 0 && guest::load_u32(base, kScriptWord) != 0;
}

// f1 = the live thread's script value (+416).
PPC_FUNC_IMPL(__imp__sub_824C02B8) {
  ctx.f1 = guest::load_f32(base, kThread + offsetof(ScriptThread, script_value));
}
