// Mix control from outside the per-frame audio work: pausing the two cue
// categories the game pauses as a whole, levels of single voices (the four
// effect-path input voices among them), and the switch of the main mix and
// the music voice between the direct and the downmixed output layout.
#include "core/engine_audio/audio_records.h"
#include "platform/audio/audio.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
constexpr uint32_t kCategoryNames[2] = {0x823E95A0, 0x823E95A4};

// A level block for voice slot 10 on the frame: top entries, each with six
// inner entries {channel k, level}.
class LevelBlock {
 public:
  // Layout: header +0, top entries +8, inner lists +24, inner entries +40.
  static constexpr uint32_t kSize = 40 + 2 * 6 * 8;

  LevelBlock(uint8_t* base, uint32_t at, uint32_t tops) : base_(base), at_(at) {
    guest::store_u8(base, at, static_cast<uint8_t>(tops));
    guest::store_u32(base, at + 4, at + 8);
  }
  void set(uint32_t top, uint8_t output, const float (&levels)[6]) {
    const uint32_t entry = at_ + 8 + 8 * top;
    const uint32_t list = at_ + 24 + 8 * top;
    const uint32_t inner = at_ + 40 + 48 * top;
    guest::store_u8(base_, entry, output);
    guest::store_u32(base_, entry + 4, list);
    guest::store_u8(base_, list, 6);
    guest::store_u32(base_, list + 4, inner);
    for (uint32_t k = 0; k < 6; ++k) {
      guest::store_u8(base_, inner + 8 * k, static_cast<uint8_t>(k));
      guest::store_f32(base_, inner + 8 * k + 4, levels[k]);
    }
  }

 private:
  uint8_t* base_;
  uint32_t at_;
};

// Voice slot 10 with the block, under the voice engine's lock.
void apply_levels(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t block) {
  ctx.r3 = velra::platform::audio::kVoiceEngineLock;
  RtlEnterCriticalSection(ctx, base);
  ctx.r3 = voice;
  ctx.r4 = block;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, voice) + 40));
  ctx.r3 = velra::platform::audio::kVoiceEngineLock;
  RtlLeaveCriticalSection(ctx, base);
}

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
    guest::call_indirect(ctx, base, guest::load_u32(base, table + 40));
    const uint64_t category = ctx.r3;
    ctx.r3 = engine;
    ctx.r4 = category;
    ctx.r5 = 1;
    guest::call_indirect(ctx, base, guest::load_u32(base, table + 52));
  }
}

// One level (f1) on all six channels of output 0 of the voice r4.
PPC_FUNC_IMPL(__imp__sub_8273B280) {
  const uint32_t voice = r32(ctx.r4);
  const auto level = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 96 + LevelBlock::kSize);
  LevelBlock block(base, frame.local(96), 1);
  block.set(0, 0, {level, level, level, level, level, level});
  apply_levels(ctx, base, voice, frame.local(96));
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
  guest::Frame frame(ctx, base, 96 + LevelBlock::kSize);
  const uint32_t at = frame.local(96);
  {
    const float l0 = mode == 0 ? a : z, l1 = mode == 0 ? z : a;
    LevelBlock block(base, at, 2);
    block.set(0, 0, {l0, l0, l0, l0, l0, l0});
    block.set(1, 1, {l1, l1, l1, l1, l1, l1});
    apply_levels(ctx, base, guest::load_u32(base, device + 304), at);
  }
  const uint32_t controller = guest::load_u32(base, device + offsetof(AudioDevice, music_controller));
  if (const uint32_t music = guest::load_u32(base, controller + 8464); music != 0) {
    const float e4 = mode == 0 ? g : z;
    LevelBlock block(base, at, 2);
    block.set(0, 0, {a, z, z, z, e4, z});
    block.set(1, 1, {z, a, z, z, z, e4});
    apply_levels(ctx, base, music, at);
  }
  guest::at<AudioDevice>(base, device).output_mode = mode;
}
