// Bone-motion effect triggers: five watched bones of each of four characters
// spawn an effect when they move fast below the ground level at the
// character, paced by a timer per character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_sampling {

struct BoneEffectSlot {
  guest::be<float> last_position[4];  // bone position of the previous call
  guest::be<float> last_step[4];      // its movement in the previous call
};
static_assert(sizeof(BoneEffectSlot) == 32);

constexpr uint32_t kWatchedBones = 5;

struct BoneEffectRecord {
  BoneEffectSlot bone_slots[kWatchedBones];
  guest::be<uint32_t> state;  // 0 tracking, 1 just reset, 2 reset requested from outside
  guest::be<float> timer;     // pacing timer
  uint8_t pad168[8];
};
static_assert(sizeof(BoneEffectRecord) == 176);
static_assert(offsetof(BoneEffectRecord, state) == 160);

constexpr uint32_t kBoneEffectRecords = 0x834BD0D0;  // one per character slot 0 to 3
constexpr uint32_t kBoneEffectEnable = 0x833B8510;   // byte per character slot

}  // namespace velra::game::animation_sampling
