// Shared guest fixture of the wave player and slot pool tests: the level
// constants, the channel class table, a sound bank cache with hand-made
// entries, wave banks whose state the test sets, sound banks that prepare
// wave objects and wave objects that record the routing they are given.
#pragma once

#include <map>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "game_test.h"
#include "platform/audio/audio.h"

namespace velra::test {

using namespace velra::game::audio;

// Puts guest memory into a state where wave player and slot pool code can run without real banks,
// engine or wave objects. SetUp writes the constants and the class tables, whose method words
// point at faked functions; a guest call through an object's class word therefore lands in a
// lambda of this fixture. The lambdas take their answers from bank_state and prepare_result and
// append what they were asked to the vectors below, which a test reads afterwards. add_entry
// extends the linked cache list and gives each entry its own pair of banks.
class WaveTest : public GameTest {
 protected:
  static constexpr float kRest = 0.0625f;
  static constexpr float kFull = 0.75f;
  static constexpr uint32_t kCache = 0x83980390;
  static constexpr uint32_t kSentinel = 0x83400000;
  static constexpr uint32_t kEntries = 0x83400100;  // 64 bytes each
  static constexpr uint32_t kWaveBankClass = 0x83410000;
  static constexpr uint32_t kSoundBankClass = 0x83410040;
  static constexpr uint32_t kWaveClass = 0x83410080;
  static constexpr uint32_t kEngineClass = 0x834100C0;
  static constexpr uint32_t kEngine = 0x83410200;
  static constexpr uint32_t kBanks = 0x83420000;  // wave banks, then sound banks
  static constexpr uint32_t kWaves = 0x83430000;  // prepared wave objects
  static constexpr uint32_t kDeviceVoice = 0x83440000;
  static constexpr uint32_t kStateQuery = 0x82A79500, kPrepare = 0x82A79510, kRoute = 0x82A79520,
                            kWaveDestroy = 0x82A79530, kCategory = 0x82A79540,
                            kCategoryPause = 0x82A79550;

  // Pairs the wave address with the send list decoded at the moment of the call, so later writes
  // to the guest list do not alter what was recorded.
  struct Routing {
    uint32_t wave;
    std::vector<platform::audio::Send> sends;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kLevelRest, kRest);
    put_f32(kLevelFull, kFull);
    put_u32(0x823E970C + 4, 0x82755A70);  // channel release
    put_u32(0x823E970C + 8, 0x827559F0);  // channel reset
    put_string(kWaveCategoryName, "Music");
    kSoundBankCachePointer(base) = kCache;
    put_u32(kCache + 4, kSentinel);
    kAudioDevicePointer(base) = kAudioDevice;
    // Twelve distinct voice addresses, 16 bytes apart, let a test tell which one was used: i = 2
    // puts 0x83440020 at device offset 312.
    for (uint32_t i = 0; i < 12; ++i) put_u32(kAudioDevice + 304 + 4 * i, kDeviceVoice + 16 * i);
    kCueEngine(base) = kEngine;
    put_u32(kEngine, kEngineClass);
    put_u32(kEngineClass + 40, kCategory);
    put_u32(kEngineClass + 52, kCategoryPause);
    put_u32(kWaveBankClass + 4, kStateQuery);
    put_u32(kSoundBankClass + 4, kPrepare);
    put_u32(kWaveClass + 12, kWaveDestroy);
    put_u32(kWaveClass + 52, kRoute);
    // Writes the bank's state through the pointer in r4 and returns 0. A bank that is not in the
    // map reads as state 0, because the lookup inserts it.
    fake(kStateQuery, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           guest::store_u32(b, static_cast<uint32_t>(c.r4),
                            bank_state[static_cast<uint32_t>(c.r3)]);
           c.r3 = 0;
         }));
    // The index in r4 is recorded even when the preparation is set to fail. With a negative
    // prepare_result no wave is made and the out word at r7 keeps its old content.
    fake(kPrepare, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           prepared_index.push_back(static_cast<uint32_t>(c.r4));
           if (prepare_result >= 0) {
             // Waves lie 0x40 bytes apart in the order they are made, so the second successful
             // preparation gives 0x83430040.
             const uint32_t wave = kWaves + 0x40 * waves_made++;
             guest::store_u32(b, wave, kWaveClass);
             guest::store_u32(b, static_cast<uint32_t>(c.r7), wave);
           }
           c.r3 = static_cast<uint32_t>(prepare_result);
         }));
    fake(kRoute, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           routings.push_back({static_cast<uint32_t>(c.r3),
                               platform::audio::read_send_list(b, static_cast<uint32_t>(c.r4))});
         }));
    fake(kWaveDestroy, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           destroyed.push_back(static_cast<uint32_t>(c.r3));
         }));
    // Returns 0x1234 as a recognisable category value for the caller to pass on.
    fake(kCategory, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           category_names.push_back(guest::read_cstring(b, static_cast<uint32_t>(c.r4), 64));
           c.r3 = 0x1234;
         }));
    fake(kCategoryPause,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           category_pauses.push_back({static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)});
         }));
  }

  // Adds a cache entry for (key1, key2) with a wave bank (prepared unless
  // told) and a sound bank; returns the entry. References start at 5 so that
  // releases only count down.
  uint32_t add_entry(uint32_t key1, uint32_t key2, bool prepared = true) {
    const uint32_t n = entries_made++;
    const uint32_t entry = kEntries + 64 * n;
    // The index n ties the three objects together: n = 1 gives the entry 0x83400140, the wave bank
    // 0x83420040 and the sound bank 0x83428040. Sound banks start 0x8000 above the wave banks,
    // which leaves room for 512 entries.
    const uint32_t wave_bank = kBanks + 0x40 * n, sound_bank = kBanks + 0x8000 + 0x40 * n;
    put_u32(wave_bank, kWaveBankClass);
    put_u32(sound_bank, kSoundBankClass);
    bank_state[wave_bank] = prepared ? 0x2 : 0x1;
    auto& e = guest::at<SoundBankEntry>(base, entry);
    e.key1 = key1;
    e.key2 = key2;
    e.references = 5;
    e.wave_bank = wave_bank;
    e.sound_bank = sound_bank;
    // The first entry hangs on the sentinel and a later one on the entry 64 bytes below it, so
    // entries must be made in rising order, as entries_made does.
    const uint32_t tail = entry == kEntries ? kSentinel : entry - 64;
    guest::at<SoundBankEntry>(base, tail).next = entry;
    e.previous = tail;
    return entry;
  }
  int32_t references(uint32_t entry) { return guest::at<SoundBankEntry>(base, entry).references; }
  uint32_t wave_bank_of(uint32_t entry) { return guest::at<SoundBankEntry>(base, entry).wave_bank; }

  std::map<uint32_t, uint32_t> bank_state;
  // Zero or above makes the faked preparation create a wave; the value itself is returned to the
  // guest code either way.
  int32_t prepare_result = 0;
  uint32_t entries_made = 0, waves_made = 0;
  std::vector<uint32_t> prepared_index, destroyed;
  std::vector<Routing> routings;
  std::vector<std::string> category_names;
  std::vector<std::pair<uint32_t, uint32_t>> category_pauses;
};

}  // namespace velra::test
