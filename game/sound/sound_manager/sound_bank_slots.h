// Sound bank slots: the 16 SoundBankRecord records of the asset streaming
// manager, shared out among nine bank groups by the configuration table at
// 0x82B2151C. What the slot requests, the frame step, the releases and the
// group loads share: the group configuration, the slot a (group, index)
// names, the slot's two file buffers and its file-id entry.
#pragma once

#include <cstdint>

#include "sound/sound_manager/asset_streaming.h"

namespace velra::game::sound_manager {

constexpr uint32_t kSoundBankGroupCount = 9;
constexpr uint8_t kChooseBankSlot = 0xFF;  // index: the group's free slot

// {first slot, slot count, stride} of a group (below kSoundBankGroupCount).
struct SoundBankGroupConfig {
  uint32_t first, count, step;
};
SoundBankGroupConfig sound_bank_group(const uint8_t* base, uint32_t group);

// The slot that (group, index) names; group 9 and above give slot 0. The
// answer comes from guest data and may lie beyond the 16 slots.
uint32_t sound_bank_slot(const uint8_t* base, uint32_t group, uint32_t index);

// The slot's wave bank file buffer (+0) and sound bank file buffer (+4) in
// the buffer plan.
inline uint32_t wave_bank_buffer(const uint8_t* base, uint32_t slot) {
  return plan_word(base, 0x248 + 16 * slot);
}
inline uint32_t sound_bank_buffer(const uint8_t* base, uint32_t slot) {
  return plan_word(base, 0x24C + 16 * slot);
}

// The two file ids of a bank group entry (kNoResource: none).
struct SoundBankFiles {
  uint16_t wave_bank, sound_bank;
};
// The entry of (group, key, second key) through the id lookup.
SoundBankFiles sound_bank_files(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t key,
                                uint32_t second_key);

// The audio engine object (audio system +112), 0 when there is no audio
// system; its lock and its table of 32 wave bank registration words.
uint32_t sound_bank_engine(const uint8_t* base);
constexpr uint32_t kWaveBankRegistrations = 0x1CC;
constexpr uint32_t kWaveBankRegistrationCount = 32;

}  // namespace velra::game::sound_manager
