// Mix control from outside the per-frame audio work: pausing the two cue
// categories the game pauses as a whole, levels of single voices (the four
// effect-path input voices among them), and the switch of the main mix and
// the music voice between the direct and the downmixed output layout.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/voice_output_map.h"
#include "platform/audio/audio.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
constexpr uint32_t kCategoryNames[2] = {0x823E95A0, 0x823E95A4};

}  // namespace

// Pauses the two cue categories (r3 is not read). The callers keep the
// device's paused word.
PPC_FUNC_IMPL(__imp__sub_8273B1E0) {
  guest::Frame frame(ctx, base, 112);
  for (uint32_t name : kCategoryNames) {
    const uint32_t engine = kCueEngine(base);
    const uint32_t table = guest::load_u32(base, engine);
    ctx.r3 = engine;
    ctx.r4 = name;
    guest::call_table_slot(ctx, base, table, 10);
    const uint64_t category = ctx.r3;
    ctx.r3 = engine;
    ctx.r4 = category;
    ctx.r5 = 1;
    guest::call_table_slot(ctx, base, table, 13);
  }
}

// One level (f1) on all six channels of output 0 of the voice r4.
PPC_FUNC_IMPL(__imp__sub_8273B280) {
  const uint32_t voice = r32(ctx.r4);
  const auto level = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 96 + VoiceOutputMap::kSize);
  VoiceOutputMap block(base, frame.local(96), 1);
  block.set(0, 0, {level, level, level, level, level, level});
  hand_output_map(ctx, base, voice, frame.local(96));
}

// Puts the four effect-path input voices back to the device's level (+452).
PPC_FUNC_IMPL(__imp__sub_8273B178) {
  const uint32_t device = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  for (uint32_t offset : {316u, 320u, 328u, 332u}) {
    ctx.r3 = device;
    ctx.r4 = guest::load_u32(base, device + offset);
    ctx.f1 = guest::load_f32(base, device + offsetof(AudioDevice, effect_path_level));
    sub_8273B280(ctx, base);
  }
}

// Output layout r4 (0 direct, 1 through the downmix voice; anything else does
// nothing) on the main mix voice and the music voice.
PPC_FUNC_IMPL(__imp__sub_8273B338) {
  const uint32_t device = r32(ctx.r3);
  const uint32_t mode = r32(ctx.r4);
  if (mode > 1) return;
  const float a = guest::load_f32(base, kLevelFull), z = guest::load_f32(base, kLevelRest),
              g = guest::load_f32(base, kLevelHalf);
  guest::Frame frame(ctx, base, 96 + VoiceOutputMap::kSize);
  const uint32_t at = frame.local(96);
  {
    const float l0 = mode == 0 ? a : z, l1 = mode == 0 ? z : a;
    VoiceOutputMap block(base, at, 2);
    block.set(0, 0, {l0, l0, l0, l0, l0, l0});
    block.set(1, 1, {l1, l1, l1, l1, l1, l1});
    hand_output_map(ctx, base, guest::load_u32(base, device + 304), at);
  }
  const uint32_t controller =
      guest::load_u32(base, device + offsetof(AudioDevice, music_controller));
  if (const uint32_t music = guest::load_u32(base, controller + 8464); music != 0) {
    const float e4 = mode == 0 ? g : z;
    VoiceOutputMap block(base, at, 2);
    block.set(0, 0, {a, z, z, z, e4, z});
    block.set(1, 1, {z, a, z, z, z, e4});
    hand_output_map(ctx, base, music, at);
  }
  guest::at<AudioDevice>(base, device).output_mode = mode;
}
