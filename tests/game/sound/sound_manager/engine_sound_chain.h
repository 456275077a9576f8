// An audio system whose engine object holds a chain of engine sounds, for the
// tests of code that clears the sounds' references into their banks: the
// audio system word names the audio system, whose +112 names the engine
// (lock initialised); the engine's +12 names a sentinel record whose +952
// starts the chain of sounds, 0x600 bytes apart, each with its id at +20 and
// a bank reference at +988 that is not 0.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/kernel_exports.h"
#include "ppc/guest.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {

class EngineSoundChain {
 public:
  static constexpr uint32_t kAudio = 0x83E60000;
  static constexpr uint32_t kEngine = 0x83E60200;
  static constexpr uint32_t kSentinel = 0x83E60400;
  static constexpr uint32_t kFirstSound = 0x83E61000;
  static constexpr uint32_t kSoundStride = 0x600;
  static constexpr uint32_t kSoundId = 20;
  static constexpr uint32_t kBankRef = 0x40B00000;  // sound i refers to kBankRef + 16 * i

  static uint32_t sound(uint32_t i) { return kFirstSound + kSoundStride * i; }

  // Places the audio system and its engine with one sound per id, in order.
  static void install(PPCContext& ctx, uint8_t* base, const std::vector<uint32_t>& ids) {
    namespace sm = game::sound_manager;
    guest::store_u32(base, sm::kAudioSystemWord, kAudio);
    guest::store_u32(base, kAudio + sm::kAudioEngineOffset, kEngine);
    guest::store_u32(base, kEngine + sm::kEngineFirstSound, kSentinel);
    ctx.r3 = kEngine + sm::kEngineLock;
    RtlInitializeCriticalSection(ctx, base);
    uint32_t prev = kSentinel;
    for (uint32_t i = 0; i < ids.size(); ++i) {
      guest::store_u32(base, prev + sm::kEngineSoundNext, sound(i));
      guest::store_u32(base, sound(i) + kSoundId, ids[i]);
      guest::store_u32(base, sound(i) + sm::kEngineSoundBankRef, kBankRef + 16 * i);
      prev = sound(i);
    }
    guest::store_u32(base, prev + sm::kEngineSoundNext, 0);
  }

  // The ids of the first n sounds whose bank reference was cleared, in order.
  static std::vector<uint32_t> cleared_ids(const uint8_t* base, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) {
      if (guest::load_u32(base, sound(i) + game::sound_manager::kEngineSoundBankRef) == 0)
        out.push_back(guest::load_u32(base, sound(i) + kSoundId));
    }
    return out;
  }
};

}  // namespace velra::test
