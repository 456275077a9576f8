// The pose records of character motion: the 252-byte PoseBlock that the
// motion layers sample into and the composition, cross-fade, replay and
// look-at combine, with the channel table that splits its 60 floats into
// groups, and the 116-byte PackedPose form in which replay frames keep a pose.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::character_motion {

// ---- PoseBlock (252 bytes, guest memory) ----
// +0 u32 cleared by the combine; +4 u32 mask of the channel groups present;
// +8 u32 flags (0x100 used by the composition); +12 60 floats of channel
// values, the groups of the channel table one after another in table order.
constexpr uint32_t kPoseBlockSize = 252;
constexpr uint32_t kPoseWord0 = 0;
constexpr uint32_t kPoseMask = 4;
constexpr uint32_t kPoseFlags = 8;
constexpr uint32_t kPoseChannels = 12;
constexpr uint32_t kPoseChannelCount = 60;
constexpr uint32_t kPoseBaseHeight = 16;  // the root position's height
// The five rotation groups at fixed offsets (three angles each).
constexpr uint32_t kPoseRotationGroups[5] = {24, 72, 104, 136, 168};

// ---- Channel table (game image data): 24 entries of 16 bytes ----
// +0 u32 group mask bits, +4 not used here, +8 u32 kind, +12 u32 float count.
constexpr uint32_t kChannelTable = 0x82BE1FF8;
constexpr uint32_t kChannelGroups = 24;
constexpr uint32_t kChannelEntrySize = 16;
constexpr uint32_t kChannelMaskField = 0;
constexpr uint32_t kChannelKindField = 8;
constexpr uint32_t kChannelCountField = 12;

// Kinds of channel group.
enum ChannelKind : uint32_t {
  kKindPosition = 0,      // x, height, z: weighted sum
  kKindAngles = 1,        // three rotation angles: through rotation matrices
  kKindDirection = 2,     // pitch, yaw: spherical interpolation
  kKindDirectionSum = 3,  // pitch, yaw: weighted vector sum
  kKindDirectionAlt = 4,  // pitch, yaw of the other axis convention: linear
  kKindAngle = 5,         // one angle: the shorter way round
  kKindCount = 6,         // kinds from here on are never blended
};

// One group of the channel table as read from the game image.
struct ChannelGroup {
  uint32_t mask;
  uint32_t kind;
  uint32_t count;
};

inline ChannelGroup channel_group(const uint8_t* base, uint32_t index) {
  const uint32_t entry = kChannelTable + kChannelEntrySize * index;
  return {guest::load_u32(base, entry + kChannelMaskField),
          guest::load_u32(base, entry + kChannelKindField),
          guest::load_u32(base, entry + kChannelCountField)};
}

// ---- PackedPose (116 bytes, guest memory) ----
// +0 u8, +1 u8 secondary channel motion ids, +2 u16 motion number and +114
// u16 facing are the recorder's; +4 f32 base height; +8 .. +113 the 16-bit
// angle and position fields of the pose.
constexpr uint32_t kPackedPoseSize = 116;
constexpr uint32_t kPackedSecondary0 = 0;
constexpr uint32_t kPackedSecondary1 = 1;
constexpr uint32_t kPackedMotion = 2;
constexpr uint32_t kPackedBaseHeight = 4;
constexpr uint32_t kPackedFacing = 114;

}  // namespace velra::game::character_motion
