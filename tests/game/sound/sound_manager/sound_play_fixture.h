// SoundPlayTest: a sound manager with its voice list, a sound heap and a
// loaded event table in guest memory (a SoundProbe), for the play entries,
// the stops, the queries and the voice update.
#pragma once

#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "random_events.h"
#include "sound/sound_manager/sound_records.h"
#include "sound_probe.h"

namespace velra::test {

namespace sm = game::sound_manager;

class SoundPlayTest : public GameTest {
 protected:
  static constexpr uint32_t kManager = sm::kSoundManager;
  static constexpr uint32_t kHeapArea = 0x50000000;
  static constexpr uint32_t kEventTable = 0x50100000;
  static constexpr uint32_t kVariantLists = 0x50200000;
  static constexpr uint32_t kVoices = 0x50300000;     // hand-made voices, 0x200 apart
  static constexpr uint32_t kInstances = 0x50400000;  // hand-made instances, 0x100 apart
  static constexpr uint32_t kEntries = 0x50500000;    // sound entries, 0x80 apart
  static constexpr uint32_t kAudioObject = 0x50600000;
  static constexpr uint32_t kVoiceSentinel = kManager + 36;
  static constexpr float kWaitThreshold = 0.0f;

  void SetUp() override {
    GameTest::SetUp();
    sound.ready({});
    for (uint32_t i = 0; i < sm::kSoundSuppressCount * 3; ++i) {
      put_u32(sm::kSoundSuppressList + 4 * i, 0xFFFFFFFF);
    }
    put_f32(sm::kDefaultVolume, 0.75f);
    put_f32(sm::kVoiceValuePreset, kWaitThreshold);
    put_u32(sm::kStopKindModes, sm::kStopKindEnd);
    put_u32(sm::kStopKindEngine, sm::kStopKindEnd);
    put_u32(sm::kAudioObjectWord, kAudioObject);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == 0x826699B8) {
        busy_queries.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
        answer(c, 10 * static_cast<uint32_t>(c.r4));
      }
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // A fresh sound heap of `size` bytes at kHeapArea (one free block).
  void make_heap(uint32_t size) { sound.make_heap(size); }

  // Event table records {id, offset}: record i has its own definition.
  void put_events(const std::vector<uint32_t>& ids) { sound.put_events(ids); }
  static uint32_t definition_of(uint32_t record) { return SoundProbe::definition_of(record); }

  // Random-event record `slot` of event `event` with the single variant `cue`.
  void put_random_event(uint32_t slot, uint32_t event, uint32_t cue) {
    put_event_cue(base, slot, event, cue, kVariantLists);
  }
  uint32_t variant_played(uint32_t slot) const { return u32(kVariantLists + 32 * slot + 8); }

  // A voice at kVoices + 0x200 n with empty lists, no script, countdown -1, a
  // wait above the threshold (so that only a stop removes it) and
  // `definition`, appended to the voice list.
  uint32_t add_voice(uint32_t n, uint32_t definition = 0, int32_t key = -1) {
    const uint32_t v = kVoices + 0x200 * n;
    for (uint32_t list : {208u, 408u, 432u}) empty_list(v + list);
    put_u32(v + 12, definition);
    put_f32(v + 36, 1.0f);
    put_u32(v + 96, static_cast<uint32_t>(key));
    put_u32(v + 100, 0xFFFFFFFF);
    const uint32_t tail = u32(kManager + 40);
    put_u32(v, kVoiceSentinel);
    put_u32(v + 4, tail);
    put_u32(tail, v);
    put_u32(kManager + 40, v);
    put_u32(kManager + 28, u32(kManager + 28) + 1);
    return v;
  }

  // An instance at kInstances + 0x100 n in voice v whose sound entry (at
  // kEntries + 0x80 n) has stop id `stop_id` and category `category`.
  uint32_t add_instance(uint32_t v, uint32_t n, uint32_t category, uint32_t stop_id = 77) {
    const uint32_t i = kInstances + 0x100 * n, entry = kEntries + 0x80 * n;
    put_u32(entry + 4, stop_id);
    put_u32(entry + 12, category);
    put_u32(i + 52, 0xFFFFFFFF);
    put_u32(i + 176, entry);
    const uint32_t list = v + 208, sentinel = list + 8, tail = u32(list + 12);
    put_u32(i, sentinel);
    put_u32(i + 4, tail);
    put_u32(tail, i);
    put_u32(list + 12, i);
    put_u32(list, u32(list) + 1);
    return i;
  }

  void empty_list(uint32_t list) {
    put_u32(list, 0);
    put_u32(list + 4, 0);
    put_u32(list + 8, list + 8);
    put_u32(list + 12, list + 8);
  }

  // The voices of the manager's list in order.
  std::vector<uint32_t> voices() const { return sound.voice_addresses(); }

  void update() {
    ctx.r3 = kManager;
    sub_82666B10(ctx, base);
  }

  // An answer that differs from the call's r3 in the upper word, so that it
  // stands even when its low word equals the argument.
  static void answer(PPCContext& c, uint32_t value) { c.r3 = (uint64_t{1} << 32) | value; }

  SoundProbe sound{ctx, base, kManager};
  std::vector<std::pair<uint32_t, uint32_t>> busy_queries;  // {key, category}
};

}  // namespace velra::test
