// RaceSoundTest: the race sound routines over a small guest world. The real
// sound manager plays into a SoundProbe (its voices tell which events were
// played, for which racer, where). The racers' cues go through the real
// positional gate into the same manager: the events a test names in
// `cue_events` are read back as cues (event, racer, gain), every other voice
// as a line. All racers stand at the origin, within hearing distance of the
// listener. The engine parameters land in one fake engine instance whose cue
// records each named parameter it is given; the sound generator hands out
// chosen words.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_audio/sound_instance.h"
#include "game_test.h"
#include "minigames/watercraft_events/race_sound.h"
#include "minigames/watercraft_physics/race_random_state.h"
#include "ppc/unbuilt_routine.h"
#include "sound_probe.h"

namespace velra::test {

class RaceSoundTest : public GameTest {
 protected:
  static constexpr uint32_t kManager = 0x83E21000;
  static constexpr uint32_t kRandom = 0x83CAACD0;
  static constexpr uint32_t kDrawsLeft = 1000;
  static constexpr float kLimit = 100.0f;  // the voice distance limit
  static constexpr uint32_t kHearing = 0x821E277C;
  // The fake engine: audio system record, its instance list and one
  // instance whose cue's class answers parameter names.
  static constexpr uint32_t kAudioSystem = 0x83E50000;
  static constexpr uint32_t kInstanceList = 0x83E50200;
  static constexpr uint32_t kInstance = 0x83E50400;
  static constexpr uint32_t kCue = 0x83E50C00;
  static constexpr uint32_t kCueClass = 0x83E50D00;
  static constexpr uint32_t kGroupKey = offsetof(game::audio::SoundInstance, group_key);
  static constexpr uint32_t kNameLookup = 0x82A79480, kNameSet = 0x82A79490;

  struct Cue {
    uint32_t cue, racer;
    float gain;
    bool operator==(const Cue&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Cue& c) {
      return o << c.cue << "(" << c.racer << "," << c.gain << ")";
    }
  };
  struct Param {
    std::string name;
    float value;
    bool operator==(const Param&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Param& p) {
      return o << p.name << "=" << p.value;
    }
  };

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      others.push_back(fmt::format("{:08X}", address));
    });
    put_f32(game::watercraft::kUnitGain, 1.0f);
    put_f32(game::watercraft::kZero, 0.0f);
    put_f32(0x82063E7C, kLimit);
    put_f32(kHearing, 1000.0f);
    draws({});
    for (uint32_t k = 0; k < 4; ++k) game::watercraft::race_slot(base, k).mode = 2u;
    set_up_engine();
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  // The next draws of the sound generator give `values` in order, then 2^31.
  void draws(const std::vector<uint32_t>& values) {
    for (uint32_t n = 0; n < 64; ++n)
      put_u32(kRandom + 4 * n, untempered(n < values.size() ? values[n] : 0x80000000u));
    put_u32(kRandom + 2496, kRandom);
    put_u32(kRandom + 2500, kDrawsLeft);
  }
  uint32_t draws_taken() const { return kDrawsLeft - u32(kRandom + 2500); }

  // Events 0x1000 + 64 * row + column of every voice row 0..9; the manager
  // knows them and `extra`.
  void ready_sounds(std::vector<uint32_t> extra = {}) {
    for (uint32_t row = 0; row < 10; ++row) {
      for (uint32_t column = 0; column < 36; ++column) {
        put_u32(game::watercraft::kVoiceTable + 144 * row + 4 * column, voice_id(row, column));
        extra.push_back(voice_id(row, column));
      }
    }
    probe.ready(extra);
  }
  static uint32_t voice_id(uint32_t row, uint32_t column) { return 0x1000 + 64 * row + column; }
  // Racer i's character maps to voice row `row`.
  void put_voice_row(uint32_t i, uint32_t row) {
    put_u8(game::watercraft::kCharacterStateCodes + 152 * i, static_cast<uint8_t>(20 + i));
    put_u8(game::watercraft::kCharacterNumbers + 20 + i, static_cast<uint8_t>(row));
  }

  void set_up_engine() {
    put_u32(0x8398A3F4, kAudioSystem);
    put_u32(kAudioSystem + 112, kInstanceList);
    put_u32(kInstanceList + 12, kInstanceList + 0x100);  // sentinel record
    put_u32(kInstanceList + 0x100 + 952, kInstance);
    put_u32(kInstance + 952, 0);
    put_u32(kInstance + kGroupKey, 0xFFFFFFFF);  // no racer yet
    put_u32(kInstance + offsetof(game::audio::SoundInstance, cue), kCue);
    put_u32(kCue, kCueClass);
    put_u32(kCueClass + 4 * 9, kNameLookup);
    put_u32(kCueClass + 4 * 10, kNameSet);
    fake(kNameLookup, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           names.push_back(guest::read_cstring(b, guest::r32(c.r4)));
           c.r3 = names.size() - 1;
         }));
    fake(kNameSet, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           params.push_back({names[guest::r32(c.r4)], static_cast<float>(c.f1)});
         }));
    put_string(0x823C16FC, "p1");
    put_string(0x823C1708, "p2");
    put_string(0x823C1714, "p3");
  }
  // The engine instance belongs to racer i.
  void engine_of(uint32_t i) { put_u32(kInstance + kGroupKey, i); }

  // The voices started since the last look, split into cues and lines.
  void collect() {
    for (const PlayedVoice& v : probe.voices()) {
      if (v.handle < next_handle_) continue;
      if (cue_events.count(v.cue) != 0)
        cues_.push_back({v.cue, v.key, v.volume});
      else
        lines_.push_back(v.cue);
      next_handle_ = std::max(next_handle_, v.handle + 1);
    }
  }
  // The cues played so far (a test clears them when it has looked).
  std::vector<Cue>& cues() {
    collect();
    return cues_;
  }
  // The lines played since the last take; the manager's list and heap start
  // afresh (the cues are kept).
  std::vector<uint32_t> take_lines() {
    collect();
    std::vector<uint32_t> out;
    out.swap(lines_);
    probe.forget();
    return out;
  }

  SoundProbe probe{ctx, base, kManager};
  std::set<uint32_t> cue_events;
  std::vector<std::string> others;
  std::vector<std::string> names;
  std::vector<Param> params;

 private:
  std::vector<Cue> cues_;
  std::vector<uint32_t> lines_;
  uint32_t next_handle_ = 0;
};

}  // namespace velra::test
