// The static records of the swing-rig scene's swing rig: the eleven carrier
// records (the placed parts, elements 118 to 128) and the 80-byte member
// blocks, one per carrier and two fixed groups. The static initialisers fill
// the matrices and vectors through the builders of swing_rig.cpp; the scene's
// reset pass links each carrier to its block and its member list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

using guest::be;

// A member block: the members' rest frame B and the pivot p. Its builder
// writes B = Rx Ry Rz of the three angles and p = (x, y, z, w).
struct SwingMemberBlock {
  be<float> rest[16];  // +0
  be<float> pivot[4];  // +64
};
static_assert(sizeof(SwingMemberBlock) == 80);

// A carrier: its own frame (a yaw about Y), its offset q, the angles it was
// built from (the yaw unscaled), the element it moves and its member list.
struct SwingRigRecord {
  be<float> frame[16];        // +0
  be<float> offset[4];        // +64: q = (x, y, z, w)
  be<float> angles[4];        // +80: (w, yaw, w, w)
  be<uint32_t> element;       // +96: element index, 118 to 128
  uint8_t pad100[4];          // +100
  be<float> factors[3];       // +104: the image's unit each
  be<uint32_t> block;         // +116: its SwingMemberBlock
  be<uint32_t> members;       // +120: its member element indices
  be<uint32_t> member_count;  // +124
  uint8_t pad128[16];         // +128
};
static_assert(offsetof(SwingRigRecord, element) == 96);
static_assert(offsetof(SwingRigRecord, factors) == 104);
static_assert(offsetof(SwingRigRecord, block) == 116);
static_assert(sizeof(SwingRigRecord) == 144);

constexpr uint32_t kSwingCarriers = 0x83C8BA30;
constexpr uint32_t kSwingCarrierCount = 11;
constexpr uint32_t kSwingCarrierBlocks = 0x83C87870;  // one SwingMemberBlock per carrier
constexpr uint32_t kSwingFixedGroups = 0x83C8C130;    // two SwingMemberBlocks
constexpr uint32_t kSwingFixedGroupCount = 2;
constexpr uint32_t kSwingFixedMembers = 0x82B782DC;  // four element indices
constexpr uint32_t kSwingFixedMemberCount = 4;
constexpr uint32_t kSwingClock = 0x83986238;  // the scene clock

}  // namespace velra::game::location_scenes
