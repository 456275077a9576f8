// The per-frame body update of a character slot: position, pivot, ground
// height and root angles into the slot's CharacterBody, then the body
// pipeline that fills its 32 bone matrices (root and torso, head and neck,
// eyes, blend step with the limbs), and the turn the pipeline asked for
// folded back into the character's facing.
#include "scene/character_motion/character_body.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kGroundReach = 0x82064494;
constexpr uint32_t kAngleUnit = 0x823EB9AC;  // radians per facing unit
constexpr uint32_t kQuarterTurn = 0x4000;
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;
constexpr guest::Global<uint8_t> kMotionMode{0x833B745D};
constexpr uint8_t kReplayMode = 5;
constexpr guest::Global<uint8_t> kFadeInhibit{0x833B7452};

// CharacterState fields read here.
constexpr uint32_t kPosition = 12;
constexpr uint32_t kBodyAngles = 32;
constexpr uint32_t kPivotFromPose = 93;

// Stages of the body pipeline after the torso, reached through their table
// entries: head and neck, eyes, blend step with the limbs.
constexpr uint32_t kLaterStages[3] = {0x82515C28, 0x82515DB0, 0x82513930};

}  // namespace

// Body update of slot r3, once per frame after the slot's root motion.
PPC_FUNC_IMPL(__imp__sub_82513158) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t state = character_state(slot);
  const uint32_t body_at = character_body_address(slot);
  CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  const uint32_t bones = bone_matrix_set(slot);
  const uint32_t pose = motion_controller(base, slot).outputPose;
  for (uint32_t k = 0; k < 3; ++k) body.position[k] = load_f32(base, state + kPosition + 4 * k);
  if (guest::load_u8(base, state + kPivotFromPose) == 0) {
    body.pivot[0] = load_f32(base, kZero);
    body.pivot[2] = load_f32(base, kZero);
  } else {
    body.pivot[0] = load_f32(base, pose + 12);
    body.pivot[2] = load_f32(base, pose + 20);
  }
  ctx.f1 = load_f32(base, state + kPosition);
  ctx.f2 = load_f32(base, state + kPosition + 8);
  ctx.f3 = load_f32(base, kGroundReach);
  ctx.r6 = 0;
  guest::call_virtual(ctx, base, kSceneObject, kGroundHeightSlot);
  body.ground = static_cast<float>(ctx.f1);
  if (kMotionMode(base) != kReplayMode && body.facingTakenOver == 0) {
    body.secondHeading = load_f32(base, state + kBodyAngles);
    body.pitch = load_f32(base, state + kBodyAngles + 4);
    body.roll = load_f32(base, state + kBodyAngles + 8);
    const uint32_t facing = guest::load_u32(base, state + kFacing);
    body.facingCopy = static_cast<int32_t>(facing);
    const int32_t turned = static_cast<int32_t>(facing + kQuarterTurn);  // wraps
    body.heading = load_f32(base, kAngleUnit) * static_cast<float>(turned);
  }
  ctx.r3 = body_at;
  ctx.r4 = bones;
  sub_82513308(ctx, base);
  ctx.r3 = body_at;
  ctx.r4 = bones;
  ctx.r5 = pose;
  sub_82513430(ctx, base);
  for (uint32_t stage : kLaterStages) {
    ctx.r3 = body_at;
    ctx.r4 = bones;
    ctx.r5 = pose;
    guest::call_indirect(ctx, base, stage);
  }
  const int32_t turn = body.pendingTurn;
  if (turn != 0) {
    guest::store_u32(base, state + kFacing,
                     guest::load_u32(base, state + kFacing) + static_cast<uint32_t>(turn));
    if (kFadeInhibit(base) == 0) body.facingTakenOver = 1;
    body.pendingTurn = 0;
  }
}
