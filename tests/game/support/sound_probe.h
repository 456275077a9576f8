// SoundProbe: a ready sound manager in a test's guest memory, so that the
// game's sound calls run through the real play entries, and a reading of the
// voices they started.
//
// The manager gets its word (0x83986698), empty voice list, ready and update
// flags, a fresh sound heap and a loaded event table whose records name the
// events a test plays; record i has its own definition (definition_of(i)), so
// that the voice queries tell the events apart. What was played is read back
// from the manager's voice list in start order.
#pragma once

#include <cstdint>
#include <vector>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

// The routines the probe calls itself (a source's own declarations list only
// the routines it names).
PPC_EXTERN_FUNC(sub_827510B8);
PPC_EXTERN_FUNC(sub_82666EB0);

namespace velra::test {

// One voice of the manager's list.
struct PlayedVoice {
  uint32_t address;
  uint32_t cue;          // +20
  uint32_t handle;       // +16
  uint32_t key;          // +96
  uint32_t engine_word;  // +52
  uint32_t word140;      // +140
  float volume;          // +48
};

class SoundProbe {
 public:
  static constexpr uint32_t kHeapArea = 0x50000000;
  static constexpr uint32_t kEventTable = 0x50100000;
  // Definitions lie behind the records; the records must end before them.
  static constexpr uint32_t kDefinitions = 0x10000;
  static constexpr uint32_t kDefinitionStride = 0x40;
  static constexpr uint32_t kMaxEvents =
      kDefinitions / sizeof(game::sound_manager::SoundEventRecord) - 1;
  static constexpr uint32_t kWalkLimit = 1024;

  SoundProbe(PPCContext& ctx, uint8_t* base, uint32_t manager = game::sound_manager::kSoundManager)
      : ctx_(ctx), base_(base), manager_(manager) {}

  uint32_t manager() const { return manager_; }

  // Makes the manager ready to play `events` (see above).
  void ready(const std::vector<uint32_t>& events) {
    namespace sm = game::sound_manager;
    guest::store_u32(base_, sm::kSoundManagerWord, manager_);
    guest::store_u32(base_, manager_ + offsetof(sm::SoundManager, voices) + 4,
                     manager_ + sm::kSoundHeapOffset);
    auto& m = sm::manager_at(base_, manager_);
    m.update_enable = 1u;
    m.ready = 1u;
    make_heap(sm::kSoundHeapSize);
    put_events(events);
  }

  // A fresh sound heap of `size` bytes at kHeapArea (one free block, zeroed
  // as fresh memory is, so that no voice sees the fields of an earlier one)
  // and an empty voice list; the handle counter is kept.
  void make_heap(uint32_t size) {
    namespace sm = game::sound_manager;
    auto& m = sm::manager_at(base_, manager_);
    m.voices.count = 0u;
    m.voices.sentinel_next = sm::voice_list_sentinel(manager_);
    m.voices.sentinel_prev = sm::voice_list_sentinel(manager_);
    m.heap_block = 0u;
    guest::fill_guest(base_, kHeapArea, 0, size);
    ctx_.r3 = manager_ + sm::kSoundHeapOffset;
    ctx_.r4 = kHeapArea;
    ctx_.r5 = size;
    sub_827510B8(ctx_, base_);
    m.heap_word = 1u;
  }

  // Event table records {id, offset} in this order, ended by -2.
  void put_events(const std::vector<uint32_t>& ids) {
    namespace sm = game::sound_manager;
    const auto n = static_cast<uint32_t>(ids.size() < kMaxEvents ? ids.size() : kMaxEvents);
    guest::store_u32(base_, sm::kEventTableWord, kEventTable);
    for (uint32_t i = 0; i < n; ++i) {
      guest::store_u32(base_, kEventTable + 16 * i, ids[i]);
      guest::store_u32(base_, kEventTable + 16 * i + 4, kDefinitions + kDefinitionStride * i);
    }
    guest::store_u32(base_, kEventTable + 16 * n, sm::kEventTableEnd);
  }
  static uint32_t definition_of(uint32_t record) {
    return kEventTable + kDefinitions + kDefinitionStride * record;
  }

  // Plays `event` through the common play entry, as the game's own sound
  // calls do; the handle, -1 or 0x80004005.
  uint32_t play(uint32_t event) {
    ctx_.r3 = manager_;
    ctx_.r4 = event;
    sub_82666EB0(ctx_, base_);
    return guest::r32(ctx_.r3);
  }

  // Replaces the manager's voices by `voices` blank voices 0x800 apart from
  // `at`, with `instances` linked sounds each.
  void fake_voices(uint32_t at, uint32_t voices, uint32_t instances) {
    uint32_t link = game::sound_manager::voice_list_sentinel(manager_);
    for (uint32_t v = 0; v < voices; ++v) {
      const uint32_t voice = at + 0x800 * v;
      guest::store_u32(base_, link, voice);
      guest::store_u32(base_, voice, 0);
      uint32_t instance_link = voice + 208 + 8;
      guest::store_u32(base_, instance_link, 0);
      for (uint32_t i = 0; i < instances; ++i) {
        const uint32_t node = voice + 0x200 + 16 * i;
        guest::store_u32(base_, instance_link, node);
        guest::store_u32(base_, node, 0);
        instance_link = node;
      }
      link = voice;
    }
  }

  // The voices of the manager's list in order (a broken list ends after
  // kWalkLimit voices).
  std::vector<uint32_t> voice_addresses() const {
    const uint32_t sentinel = game::sound_manager::voice_list_sentinel(manager_);
    std::vector<uint32_t> out;
    for (uint32_t v = guest::load_u32(base_, sentinel);
         game::sound_manager::in_list(v, sentinel) && out.size() < kWalkLimit;
         v = guest::load_u32(base_, v)) {
      out.push_back(v);
    }
    return out;
  }
  std::vector<PlayedVoice> voices() const {
    std::vector<PlayedVoice> out;
    for (uint32_t v : voice_addresses()) {
      out.push_back({v, guest::load_u32(base_, v + 20), guest::load_u32(base_, v + 16),
                     guest::load_u32(base_, v + 96), guest::load_u32(base_, v + 52),
                     guest::load_u32(base_, v + 140), guest::load_f32(base_, v + 48)});
    }
    return out;
  }
  // The cue ids played, in order.
  std::vector<uint32_t> cues() const {
    std::vector<uint32_t> out;
    for (const PlayedVoice& v : voices()) out.push_back(v.cue);
    return out;
  }
  // The cue ids played since the last take; the list and the heap start
  // afresh. The caller's r3 to r5 are kept.
  std::vector<uint32_t> take_cues() {
    std::vector<uint32_t> out = cues();
    forget();
    return out;
  }
  void forget() {
    const uint64_t r3 = ctx_.r3, r4 = ctx_.r4, r5 = ctx_.r5;
    make_heap(game::sound_manager::kSoundHeapSize);
    ctx_.r3 = r3;
    ctx_.r4 = r4;
    ctx_.r5 = r5;
  }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t manager_;
};

}  // namespace velra::test
