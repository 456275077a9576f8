// Guest fixture of the per-frame audio steps: playing objects of the cue
// engine (cues and prepared waves) whose state bits and start results the
// test sets and which record starts and stops, the engine's notification
// registration, voices that record the volume blocks handed to them, the two
// positional calculators with answers the test chooses, end events, and the
// five category level records.
#pragma once

#include <array>
#include <bit>
#include <map>
#include <vector>

#include "platform/kernel/kernel_exports.h"
#include "wave_test.h"

namespace velra::test {

// One volume block as a voice received it: per source channel its index and
// six output volumes (outputs in order 0..5).
struct OutputMapCall {
  uint32_t voice = 0;
  std::vector<std::pair<uint8_t, std::array<float, 6>>> sources;
};

inline OutputMapCall read_output_map(const uint8_t* base, uint32_t voice, uint32_t map) {
  OutputMapCall call{voice, {}};
  const uint8_t count = guest::load_u8(base, map);
  const uint32_t entries = guest::load_u32(base, map + 4);
  for (uint32_t s = 0; s < count; ++s) {
    const uint8_t channel = guest::load_u8(base, entries + 8 * s);
    const uint32_t list = guest::load_u32(base, entries + 8 * s + 4);
    std::array<float, 6> volumes{};
    EXPECT_EQ(guest::load_u8(base, list), 6u);
    const uint32_t outputs = guest::load_u32(base, list + 4);
    for (uint32_t k = 0; k < 6; ++k) {
      EXPECT_EQ(guest::load_u8(base, outputs + 8 * k), k);
      volumes[k] = guest::load_f32(base, outputs + 8 * k + 4);
    }
    call.sources.push_back({channel, volumes});
  }
  return call;
}

// Code addresses free for the tests' own fakes (up to the end of the code range).
constexpr uint32_t kPlaybackTestFakes = 0x82A795A0;

class PlaybackTest : public WaveTest {
 protected:
  static constexpr uint32_t kPlayClass = 0x83410100;
  static constexpr uint32_t kPlayObjects = 0x83480000;  // 0x40 bytes each
  static constexpr uint32_t kVoiceClass = 0x83410140;
  static constexpr uint32_t kVoiceObjects = 0x83490000;       // 0x10 bytes each
  static constexpr uint32_t kCalculatorClasses = 0x83410180;  // mono, then stereo at +0x20
  static constexpr uint32_t kCalculators = 0x834101C0;        // mono, then stereo at +0x10
  static constexpr uint32_t kEvents = 0x834A0000;             // 16 bytes each
  static constexpr uint32_t kCategories = 0x834B0000;
  // Fake routines at the end of the code range (the wave fixture's lie below).
  static constexpr uint32_t kPlayStart = 0x82A79580, kPlayStop = 0x82A79584,
                            kPlayState = 0x82A79588, kRegister = 0x82A7958C,
                            kUnregister = 0x82A79590, kVoiceLevels = 0x82A79594,
                            kMonoCalc = 0x82A79598, kStereoCalc = 0x82A7959C;

  // What a calculator saw and what it answers.
  struct CalculatorCall {
    bool stereo = false;
    std::array<float, 13> listener{};
    std::array<float, 4> params_z{};  // the floats at +40, +56, +72, +88
    std::array<uint32_t, 26> prefill{};
  };

  void SetUp() override {
    WaveTest::SetUp();
    put_u32(kPlayClass + 0, kPlayStart);
    put_u32(kPlayClass + 4, kPlayStop);
    put_u32(kPlayClass + 8, kPlayState);
    fake(kPlayStart, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           const auto object = static_cast<uint32_t>(c.r3);
           starts.push_back(object);
           c.r3 = static_cast<uint64_t>(int64_t{start_result});
         }));
    fake(kPlayStop, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           EXPECT_EQ(c.r4, 1u);
           stops.push_back(static_cast<uint32_t>(c.r3));
         }));
    fake(kPlayState, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           guest::store_u32(b, static_cast<uint32_t>(c.r4),
                            play_state[static_cast<uint32_t>(c.r3)]);
         }));
    put_u32(kEngineClass + 32, kRegister);
    put_u32(kEngineClass + 36, kUnregister);
    fake(kRegister, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           EXPECT_EQ(c.r3, kEngine);
           registered.push_back(static_cast<uint32_t>(c.r4));
           c.r3 = static_cast<uint64_t>(int64_t{register_result});
         }));
    fake(kUnregister, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           EXPECT_EQ(c.r3, kEngine);
           unregistered.push_back(static_cast<uint32_t>(c.r4));
         }));
    put_u32(kVoiceClass + 40, kVoiceLevels);
    fake(kVoiceLevels,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           maps.push_back(
               read_output_map(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)));
         }));
    for (uint32_t s = 0; s < 2; ++s) {
      put_u32(kCalculators + 0x10 * s, kCalculatorClasses + 0x20 * s);
      put_u32(kCalculatorClasses + 0x20 * s, s == 0 ? kMonoCalc : kStereoCalc);
      fake(s == 0 ? kMonoCalc : kStereoCalc,
           std::function<void(PPCContext&, uint8_t*)>(
               [this, s](PPCContext& c, uint8_t* b) { calculate(c, b, s == 1); }));
    }
    kMonoCalculator(base) = kCalculators;
    kStereoCalculator(base) = kCalculators + 0x10;
    kCategoryLevels(base) = kCategories;
    for (uint32_t k = 0; k < 5; ++k) set_category(k, 1.0f);
    ctx.r3 = platform::audio::kVoiceEngineLock;
    RtlInitializeCriticalSection(ctx, base);
  }

  // Every call the steps make through a class table reaches a fake, and every
  // poll finds an event.
  void TearDown() override {
    EXPECT_FALSE(logged("cpu", "resolves to no function"));
    EXPECT_FALSE(logged("kernel", "is not an event"));
    WaveTest::TearDown();
  }

  // The device's wave slot pool with its lock and eight idle slots of the class.
  void set_up_pool(uint32_t slot_class) {
    put_u32(kAudioDevice + 120, kWaveSlotPool);
    put_u32(kWaveSlotPool, 0x823E9630);
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(wave_slot(kWaveSlotPool, i), slot_class);
      guest::at<WaveSlot>(base, wave_slot(kWaveSlotPool, i)).state = kSlotIdle;
    }
    ctx.r3 = kWaveSlotPool + 13712;
    RtlInitializeCriticalSection(ctx, base);
  }

  // A playing object (cue or wave) reporting the given state bits.
  uint32_t play_object(uint32_t state = 0) {
    const uint32_t at = kPlayObjects + 0x40 * objects_made++;
    put_u32(at, kPlayClass);
    play_state[at] = state;
    return at;
  }
  uint32_t voice() {
    const uint32_t at = kVoiceObjects + 0x10 * voices_made++;
    put_u32(at, kVoiceClass);
    return at;
  }
  // A notification event, signalled or not.
  uint32_t event(bool signalled) {
    const uint32_t at = kEvents + 16 * events_made++;
    put_u32(at, 0);
    put_u32(at + 4, signalled ? 1 : 0);
    put_u32(at + 8, at + 8);
    put_u32(at + 12, at + 8);
    return at;
  }
  void signal(uint32_t event) { put_u32(event + 4, 1); }
  // The player's words after its third channel, up to its lock (the pending
  // word and the parked request), laid out like an active channel that plays
  // a two-frame fade-in; returns them. A walk past the three channels would
  // take them for a fourth whose wave word is the lock's count: non-zero
  // while a second entry holds the lock, as the test thread's own does here
  // (leave it with leave_player_lock).
  std::vector<uint32_t> fill_past_the_channels() {
    const uint32_t looks_busy[] = {1u, kPlayPlaying, kFadeIn, std::bit_cast<uint32_t>(1.0f), 0u,
                                   2u};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kPastTheChannels + 8 + 4 * i, looks_busy[i]);
    ctx.r3 = kWavePlayer + offsetof(WavePlayer, lock);
    RtlEnterCriticalSection(ctx, base);
    return past_the_channels();
  }
  void leave_player_lock() {
    ctx.r3 = kWavePlayer + offsetof(WavePlayer, lock);
    RtlLeaveCriticalSection(ctx, base);
  }
  std::vector<uint32_t> past_the_channels() const {
    std::vector<uint32_t> words;
    for (uint32_t a = kPastTheChannels; a < kWavePlayer + offsetof(WavePlayer, lock); a += 4)
      words.push_back(u32(a));
    return words;
  }
  static constexpr uint32_t kPastTheChannels = kWavePlayer + offsetof(WavePlayer, pending);
  void set_category(uint32_t k, float level) { put_f32(kCategories + 16 * k, level); }

  void calculate(PPCContext& c, uint8_t* b, bool stereo) {
    CalculatorCall call;
    call.stereo = stereo;
    const auto listener = static_cast<uint32_t>(c.r4), params = static_cast<uint32_t>(c.r5),
               out = static_cast<uint32_t>(c.r6);
    for (uint32_t k = 0; k < 13; ++k) call.listener[k] = guest::load_f32(b, listener + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) call.params_z[k] = guest::load_f32(b, params + 40 + 16 * k);
    for (uint32_t k = 0; k < (stereo ? 26u : 13u); ++k)
      call.prefill[k] = guest::load_u32(b, out + 4 * k);
    calculator_calls.push_back(call);
    for (uint32_t r = 0; r < (stereo ? 2u : 1u); ++r) {
      for (uint32_t j = 0; j < 6; ++j) {
        guest::store_f32(b, out + 52 * r + 4 * j, direct_factors[r][j]);
        guest::store_f32(b, out + 52 * r + 24 + 4 * j, send_factors[r][j]);
      }
    }
  }

  int32_t start_result = 0, register_result = 0;
  std::map<uint32_t, uint32_t> play_state;
  std::vector<uint32_t> starts, stops, registered, unregistered;
  std::vector<OutputMapCall> maps;
  std::vector<CalculatorCall> calculator_calls;
  float direct_factors[2][6] = {{0.5f, 0.25f, 1.0f, 2.0f, 0.125f, 4.0f},
                                {1.0f, 0.5f, 0.25f, 2.0f, 4.0f, 0.125f}};
  float send_factors[2][6] = {{2.0f, 1.0f, 0.5f, 0.25f, 4.0f, 8.0f},
                              {0.25f, 2.0f, 1.0f, 8.0f, 0.5f, 4.0f}};
  uint32_t objects_made = 0, voices_made = 0, events_made = 0;
};

}  // namespace velra::test
