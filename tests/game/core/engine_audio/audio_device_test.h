// Guest fixture of the audio device tests: the level constants, the image
// class tables the device's owned objects are destroyed and reset through
// (the instance list's destructor and the slots' slot 3 record their calls),
// an effect preset table and the stereo effect voice's static effect chain.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"
#include "platform/audio/audio.h"

namespace velra::test {

using namespace velra::game::audio;
namespace pa = velra::platform::audio;

constexpr uint32_t kHeapBlock = 0x83500000;
constexpr uint32_t kListClass = 0x823E968C;
constexpr uint32_t kSlotClass = 0x823E9718;
constexpr uint32_t kListDestroy = 0x82A79680, kSlotSlot3 = 0x82A79684;
constexpr uint32_t kPresets = 0x8218B938;
constexpr float A = 0.75f, Z = 0.0625f, C = 0.5f, D = 0.25f, E = 0.375f, G = 0.125f;

class AudioDeviceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kLevelFull, A);
    put_f32(kLevelRest, Z);
    put_f32(0x82064468, C);
    put_f32(0x821CE85C, D);
    put_f32(0x821CE4A4, E);
    put_f32(kLevelHalf, G);
    put_u32(kAudioDeviceClass, 0x82739BC0);
    put_u32(kListClass, kListDestroy);
    put_u32(kListClass + 4, 0x82752138);
    put_u32(0x823E962C, 0x8274EF88);
    put_u32(0x823E9630, 0x82750308);
    put_u32(kSlotClass + 12, kSlotSlot3);
    kStereoEffectPreset(base) = 2;
    // The stereo effect voice's static chain: one effect.
    put_u8(0x8218B924, 1);
    put_u32(0x8218B924 + 4, 0x83540000);
    put_u32(0x83540000, 0x83540010);
    put_u8(0x83540010, 0x40);
    for (uint32_t i = 0; i < 48; ++i) put_u8(kPresets + 96 + i, static_cast<uint8_t>(0xA0 + i));
    fake(kListDestroy, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           list_destroyed.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
         }));
    fake(kSlotSlot3, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           slot_resets.push_back(static_cast<uint32_t>(c.r3));
         }));
  }

  uint32_t create() {
    ctx.r3 = kHeapBlock;
    ctx.r4 = 0x2F000;
    sub_8273AA20(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t voice(uint32_t field) { return u32(kAudioDevice + field); }
  pa::VoiceInfo info(uint32_t field) {
    auto v = pa::Voices().find(voice(field));
    EXPECT_TRUE(v.has_value()) << "voice +" << field;
    return v.value_or(pa::VoiceInfo{});
  }

  std::vector<std::pair<uint32_t, uint32_t>> list_destroyed;
  std::vector<uint32_t> slot_resets;
};

}  // namespace velra::test
