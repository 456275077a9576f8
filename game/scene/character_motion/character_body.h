// Records of a character's body: the skeleton tables of the game image (one
// BoneOffsetTable per character id, plus the blend skeleton), the 412-byte
// CharacterBody of each slot with its four limbs, and the slot's 32 bone
// matrices, which the bone routines build in the work matrix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/character_motion/work_matrix.h"
#include "velra_pch.h"

namespace velra::game::character_motion {

using guest::be;

// ---- Skeletons (game image data) ----

// One bone's offset from its parent bone.
struct BoneOffset {
  be<float> x, y, z, w;
};
static_assert(sizeof(BoneOffset) == 16);

constexpr uint32_t kSkeletonBones = 32;
// A character skeleton: the offset of every bone, by bone number.
struct BoneOffsetTable {
  BoneOffset bones[kSkeletonBones];
};
static_assert(sizeof(BoneOffsetTable) == 512);

// The skeleton of each character id, then the blend skeleton: the one used
// where no skeleton is given and as the second skeleton of the limbs.
struct SkeletonTable {
  be<uint32_t> byId[32];  // BoneOffsetTable addresses
  be<uint32_t> blend;
};
static_assert(offsetof(SkeletonTable, blend) == 128);
constexpr uint32_t kSkeletonTable = 0x82BE3020;
inline uint32_t skeleton_of(const uint8_t* base, uint32_t id) {
  return guest::load_u32(base, kSkeletonTable + 4 * id);
}
inline uint32_t blend_skeleton(const uint8_t* base) {
  return guest::load_u32(base, kSkeletonTable + offsetof(SkeletonTable, blend));
}
// Guest address of the offset of bone b of a skeleton.
inline uint32_t bone_offset(uint32_t skeleton, uint32_t bone) {
  return skeleton + sizeof(BoneOffset) * bone;
}

// ---- Bone matrices ----

// The 32 bone matrices of a slot: row-major 4x4 floats for row vectors.
struct BoneMatrixSet {
  be<float> bones[kSkeletonBones][16];
};
static_assert(sizeof(BoneMatrixSet) == 2048);
constexpr uint32_t kBoneMatrixSets = 0x833B5310;
constexpr uint32_t bone_matrix_set(uint32_t slot) {
  return kBoneMatrixSets + sizeof(BoneMatrixSet) * slot;
}
constexpr uint32_t bone_matrix(uint32_t set, uint32_t bone) { return set + kMatrixBytes * bone; }
constexpr uint32_t kRootBone = 15;

// ---- Character body ----

// One limb of the two-bone solve: its target and pole this frame, its
// descriptor (game data) and the segment lengths of the character's own and
// of the blend skeleton.
struct LimbRecord {
  be<float> target[4];
  be<float> pole[4];
  be<uint32_t> descriptor;  // LimbDescriptor, 24 bytes
  be<float> upper;          // a: length of the lower segment bone's offset
  be<float> lower;          // b: length of the end bone's offset
  be<float> blendUpper;
  be<float> blendLower;
  be<float> reach;             // a + b
  be<float> lengthDifference;  // a * a - b * b
  be<float> blendReach;
  be<float> blendLengthDifference;
  be<float> distance;  // base joint to target
  be<float> distanceSquared;
};
static_assert(sizeof(LimbRecord) == 76);
static_assert(offsetof(LimbRecord, descriptor) == 32);
static_assert(offsetof(LimbRecord, blendLengthDifference) == 64);
constexpr uint32_t kLimbs = 4;
constexpr uint32_t kLimbDescriptors = 0x82BE1EF8;
constexpr uint32_t kLimbDescriptorSize = 24;
constexpr uint32_t kLimbEndBone = 0;    // descriptor byte: hand or foot
constexpr uint32_t kLimbLowerBone = 3;  // descriptor byte: the lower segment

// Body parameters and body state of one character slot.
struct CharacterBody {
  be<float> position[3];  // copied from the CharacterState every frame
  be<float> heading;      // radians, from the facing
  be<float> secondHeading;
  be<float> pitch;
  be<float> roll;
  be<float> pivot[3];       // the root turns about this point
  be<uint32_t> skeleton;    // BoneOffsetTable
  be<float> ground;         // ground height under the root
  be<float> transition[3];  // offset the limb targets move by during a transition
  LimbRecord limbs[kLimbs];
  be<int32_t> facingCopy;  // the facing the root angles were last derived from
  be<int32_t> pendingTurn;
  be<float> transitionFraction;
  be<uint16_t> transitionLength;
  be<uint16_t> transitionFrame;
  uint8_t lookAt[18];  // head and neck look-at state
  uint8_t slot;        // the slot's own index
  uint8_t blendDirection;
  uint8_t blendA;  // 0 to 30
  uint8_t blendB;  // 0 to 30
  uint8_t pad402[2];
  be<float> legFactor;  // derived from the leg bone offsets
  uint8_t resetByte408;
  uint8_t resetByte409;
  uint8_t facingTakenOver;  // non-zero: root angles no longer follow the facing
  uint8_t transitionActive;
};
static_assert(sizeof(CharacterBody) == 412);
static_assert(offsetof(CharacterBody, skeleton) == 40);
static_assert(offsetof(CharacterBody, limbs) == 60);
static_assert(offsetof(CharacterBody, facingCopy) == 364);
static_assert(offsetof(CharacterBody, transitionFrame) == 378);
static_assert(offsetof(CharacterBody, slot) == 398);
static_assert(offsetof(CharacterBody, legFactor) == 404);
static_assert(offsetof(CharacterBody, transitionActive) == 411);

constexpr uint32_t kCharacterBodies = 0x8342CA30;
inline uint32_t character_body_address(uint32_t slot) {
  return kCharacterBodies + sizeof(CharacterBody) * slot;
}
inline CharacterBody& character_body(uint8_t* base, uint32_t slot) {
  return guest::at<CharacterBody>(base, character_body_address(slot));
}
inline uint32_t limb_record(uint32_t body, uint32_t limb) {
  return body + offsetof(CharacterBody, limbs) + sizeof(LimbRecord) * limb;
}

// Blend direction bits: a level rises while its bit is set, falls otherwise.
constexpr uint8_t kBlendARises = 0x01;
constexpr uint8_t kBlendBRises = 0x04;

}  // namespace velra::game::character_motion
