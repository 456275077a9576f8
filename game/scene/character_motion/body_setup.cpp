// What a slot's motion derives once from its character's skeleton: the rest
// pose of a PoseBlock, and the bone and pose reset of a slot with the limb
// lengths of its own and of the blend skeleton. Skeletons, limb descriptors
// and constants come from the game image.
#include <cmath>

#include "scene/character_motion/character_body.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::fma;
using guest::load_f32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kHeightBase = 0x82064494;  // KR
constexpr uint32_t kRestAngleA = 0x823EB9B8;  // KA
constexpr uint32_t kRestAngleB = 0x8228B9A4;  // KB
constexpr uint32_t kLegScale = 0x8228B9B0;    // KH
constexpr uint32_t kLegBias = 0x823EBB9C;     // KC
constexpr uint32_t kLegFactor = 0x823EBB98;   // KD

// Per-slot bytes that a reset puts back to 50, 40, 70, 0.
constexpr uint32_t kSlotBytes = 0x833B7330;
// The slot's gaze record, cleared by the reset.
constexpr uint32_t kGazeRecords = 0x8342D200;
constexpr uint32_t kGazeRecordSize = 112;

struct Vec3 {
  float x, y, z;
};
Vec3 offset(const uint8_t* base, uint32_t skeleton, uint32_t bone) {
  const uint32_t at = bone_offset(skeleton, bone);
  return {load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8)};
}
Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The lengths of a limb's lower segment and end bone offsets, each summed in
// the order the guest's multiply-adds take it.
float lower_length(Vec3 v) { return std::sqrt(fma(v.z, v.z, fma(v.x, v.x, v.y * v.y))); }
float end_length(Vec3 v) { return std::sqrt(fma(v.x, v.x, fma(v.z, v.z, v.y * v.y))); }

// The two segment lengths of a limb in one skeleton, their sum and the
// difference of their squares.
struct SegmentLengths {
  float upper, lower, reach, difference;
};
SegmentLengths segment_lengths(const uint8_t* base, uint32_t skeleton, uint32_t lower,
                               uint32_t end) {
  const float a = lower_length(offset(base, skeleton, lower));
  const float b = end_length(offset(base, skeleton, end));
  return {a, b, a + b, fma(a, a, -(b * b))};
}

}  // namespace

// Rest pose: r3 = PoseBlock, r4 = BoneOffsetTable (0 = the blend skeleton).
// The pose is all zero but the root height, the hip placement and the fixed
// angles that stand the character upright.
PPC_FUNC_IMPL(__imp__sub_82512EC0) {
  const uint32_t pose = r32(ctx.r3);
  uint32_t skeleton = r32(ctx.r4);
  guest::fill_guest(base, pose, 0, kPoseBlockSize);
  if (skeleton == 0) skeleton = blend_skeleton(base);
  const Vec3 s3 = offset(base, skeleton, 3), s6 = offset(base, skeleton, 6),
             s7 = offset(base, skeleton, 7);
  const float kr = load_f32(base, kHeightBase), ka = load_f32(base, kRestAngleA);
  const float h0 = kr - ((s7.y + s3.y) + s6.y);
  const Vec3 s = add(add(s7, s3), s6);
  Vec3 t = offset(base, skeleton, 0);
  for (uint32_t bone : {23u, 18u, 8u, 4u, 5u}) t = add(t, offset(base, skeleton, bone));
  const float ty = t.y + h0;
  const struct {
    uint32_t field;
    float value;
  } fields[] = {
      {16, h0},   {60, -t.x}, {64, ty},   {96, ty},   {68, t.z},
      {100, t.z}, {84, ka},   {116, ka},  {92, t.x},  {124, -s.x},
      {128, kr},  {160, kr},  {132, s.z}, {164, s.z}, {152, load_f32(base, kRestAngleB)},
      {156, s.x}, {184, ka},
  };
  for (const auto& f : fields) store_f32(base, pose + f.field, f.value);
}

// Bone and pose reset of slot r3: takes the skeleton of the slot's character,
// clears the facing take-over and the body's reset bytes, puts the slot's
// bytes at 0x833B7330 back, derives the leg factor, fills the limb constants
// and clears the slot's gaze record.
PPC_FUNC_IMPL(__imp__sub_82513058) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t id = guest::load_u8(base, character_state(slot) + kCharacterId);
  const uint32_t skeleton = skeleton_of(base, id);
  const uint32_t body_at = character_body_address(slot);
  CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  body.skeleton = skeleton;
  body.slot = static_cast<uint8_t>(slot);
  body.facingTakenOver = 0;
  body.resetByte408 = 0;
  body.resetByte409 = 0;
  const uint8_t bytes[4] = {50, 40, 70, 0};
  for (uint32_t i = 0; i < 4; ++i) guest::store_u8(base, kSlotBytes + 4 * slot + i, bytes[i]);
  const float y =
      offset(base, skeleton, 3).y + (offset(base, skeleton, 7).y + offset(base, skeleton, 6).y);
  const float bias = load_f32(base, kLegBias);
  const float t = fma(y, load_f32(base, kLegScale), -bias) + bias;
  body.legFactor = load_f32(base, kLegFactor) * t;
  ctx.r3 = body_at;
  sub_82513808(ctx, base);
  guest::fill_guest(base, kGazeRecords + kGazeRecordSize * slot, 0, kGazeRecordSize);
}

// Limb constants of CharacterBody r3: for each limb the lengths of its lower
// segment and end bone offsets in the body's skeleton and in the blend
// skeleton, their sums and differences of squares; both blend levels start
// at 0.
PPC_FUNC_IMPL(__imp__sub_82513808) {
  const uint32_t body_at = r32(ctx.r3);
  CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  const uint32_t own = body.skeleton, blend = blend_skeleton(base);
  body.blendA = 0;
  body.blendB = 0;
  for (uint32_t k = 0; k < kLimbs; ++k) {
    LimbRecord& limb = body.limbs[k];
    const uint32_t descriptor = kLimbDescriptors + kLimbDescriptorSize * k;
    const uint32_t end = guest::load_u8(base, descriptor + kLimbEndBone);
    const uint32_t lower = guest::load_u8(base, descriptor + kLimbLowerBone);
    limb.descriptor = descriptor;
    const SegmentLengths mine = segment_lengths(base, own, lower, end);
    limb.upper = mine.upper;
    limb.lower = mine.lower;
    limb.reach = mine.reach;
    limb.lengthDifference = mine.difference;
    const SegmentLengths blended = segment_lengths(base, blend, lower, end);
    limb.blendUpper = blended.upper;
    limb.blendLower = blended.lower;
    limb.blendReach = blended.reach;
    limb.blendLengthDifference = blended.difference;
  }
}
