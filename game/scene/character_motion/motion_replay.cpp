// Replay frames of character motion: every frame each active slot's position,
// facing, packed output pose, body heading and motion ids are recorded into
// the current replay frame, with the volleyball's position and words. Played
// back, a slot takes its position and pose from two frames weighted against
// each other, the poses unpacked, turned onto frame A's heading and blended,
// and its motion records receive the recorded ids when they change; slot 0
// also restores the ball.
#include "core/match_replay/match_replay.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;
using namespace velra::game::character_motion;

constexpr uint32_t kMotionMode = 0x833B745D;
constexpr uint8_t kReplayMode = 5;

// The replay frames and their weights belong to the match replay: frame A is
// the current frame (the recording target), B the next one of playback.
using velra::game::replay::ReplayFrameRecord;
using velra::game::replay::ReplayPlayerBlock;
constexpr uint32_t kPackedPoses = offsetof(ReplayFrameRecord, motion);
constexpr uint32_t kBallPosition = offsetof(ReplayFrameRecord, positioned);
constexpr uint32_t kBallWords =
    kBallPosition + offsetof(velra::game::replay::ReplayPositionedBlock, vector);
constexpr uint32_t kEntryFacing = offsetof(ReplayPlayerBlock, value);
uint32_t entry(uint32_t frame, uint32_t slot) { return frame + sizeof(ReplayPlayerBlock) * slot; }
uint32_t packed_pose(uint32_t frame, uint32_t slot) {
  return frame + kPackedPoses + kPackedPoseSize * slot;
}

constexpr uint32_t kBall = 0x8394E878;  // BallState: +0 position, +96 three words
constexpr uint32_t kBallStateWords = 96;

constexpr uint32_t kPosition = 12;        // CharacterState: three floats, then the facing
constexpr uint32_t kBodies = 0x8342CA30;  // CharacterBody, 412 bytes per slot
constexpr uint32_t kBodySize = 412;
constexpr uint32_t kBodyHeading = 12;        // f32 radians
constexpr uint32_t kPoseAreas = 0x83426378;  // three PoseBlocks per slot
constexpr uint32_t kPoseAreaSize = 756;

constexpr uint32_t kAnglePack = 0x823EB94C;    // KE
constexpr uint32_t kAngleUnpack = 0x823EB9AC;  // KA
constexpr uint32_t kZero = 0x823E9434;         // K0
constexpr uint32_t kNoBlend = 0xFFFFFFFFu;

constexpr uint32_t kBlendMode = 2;  // the pose combine's blending mode

uint32_t heading_address(uint32_t slot) { return kBodies + kBodySize * slot + kBodyHeading; }

// a x wa + b x wb, the product of b fused into the sum.
float weighted(uint8_t* base, uint32_t a, uint32_t b) {
  const float wa = velra::game::replay::kCurrentWeight(base);
  const float wb = velra::game::replay::kNextWeight(base);
  return guest::fma(load_f32(base, b), wb, load_f32(base, a) * wa);
}

void unpack(PPCContext& ctx, uint8_t* base, uint32_t packed, uint32_t pose) {
  ctx.r3 = packed;
  ctx.r4 = pose;
  sub_8250F1B8(ctx, base);
}

// Frame A's and frame B's poses, B's turned onto A's heading, blended by the
// pose weight into the third block of the area; returns that block.
uint32_t blended_pose(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t area) {
  const uint32_t pose_a = area, pose_b = area + kPoseBlockSize, out = area + 2 * kPoseBlockSize;
  unpack(ctx, base, a, pose_a);
  unpack(ctx, base, b, pose_b);
  const uint16_t heading_a = load_u16(base, a + kPackedFacing);
  const uint16_t heading_b = load_u16(base, b + kPackedFacing);
  if (heading_a != heading_b) {
    ctx.r3 = pose_b;
    ctx.r4 = guest::sign_extend(int32_t{heading_b} - int32_t{heading_a});
    sub_82512A20(ctx, base);
  }
  ctx.r3 = out;
  ctx.r4 = pose_a;
  ctx.r5 = pose_b;
  ctx.r6 = kBlendMode;
  ctx.f1 = static_cast<float>(velra::game::replay::kFraction(base));
  ctx.f2 = load_f32(base, kZero);
  sub_825121A0(ctx, base);
  return out;
}

// The secondary channel motion recorded for channel `channel`, requested when
// it differs from the controller's copy.
void replay_secondary(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t channel,
                      uint8_t recorded) {
  MotionController& controller = motion_controller(base, slot);
  if (controller.secondaryMotion[channel] == recorded) return;
  controller.secondaryMotion[channel] = recorded;
  ctx.r3 = slot;
  ctx.r4 = channel;
  ctx.r5 = recorded;
  ctx.r6 = kNoBlend;
  sub_824B1D40(ctx, base);
}

}  // namespace

// Replay recording of slot r3 into the current replay frame; nothing while
// the replay itself plays (the current-controller word then keeps the slot's
// controller). The ball is written with every slot.
PPC_FUNC_IMPL(__imp__sub_8250EAB0) {
  const uint32_t slot = r32(ctx.r3);
  MotionController& controller = motion_controller(base, slot);
  kCurrentController(base) = motion_controller_address(slot);
  if (load_u8(base, kMotionMode) == kReplayMode) return;
  const uint32_t frame = velra::game::replay::kCurrentRecord(base);
  const uint32_t packed = packed_pose(frame, slot);
  ctx.r3 = packed;
  ctx.r4 = controller.outputPose;
  sub_8250EBF0(ctx, base);
  kCurrentController(base) = 0;
  const float heading = load_f32(base, heading_address(slot)) * load_f32(base, kAnglePack);
  store_u16(base, packed + kPackedFacing, static_cast<uint16_t>(guest::to_s32(heading)));
  store_u8(base, packed + kPackedSecondary0, controller.secondaryMotion[0]);
  store_u8(base, packed + kPackedSecondary1, controller.secondaryMotion[1]);
  store_u16(base, packed + kPackedMotion, controller.recordedMotion);
  const uint32_t state = character_state(slot), e = entry(frame, slot);
  guest::copy_guest(base, e, state + kPosition, 12);
  store_u16(base, e + kEntryFacing, static_cast<uint16_t>(load_u32(base, state + kFacing)));
  guest::copy_guest(base, frame + kBallPosition, kBall, 12);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t word = load_u32(base, kBall + kBallStateWords + 4 * i);
    store_u16(base, frame + kBallWords + 2 * i, static_cast<uint16_t>(word));
  }
}

// Replay playback of slot r3 from frames A and B with their weights: the
// position from both, the facing and the body heading from A, the pose A's
// alone when A and B are the same frame, else the blend of both; recorded
// motion ids that differ from the controller's are requested again. Slot 0
// also puts the ball back.
PPC_FUNC_IMPL(__imp__sub_8250E7A0) {
  const uint32_t slot = r32(ctx.r3);
  MotionController& controller = motion_controller(base, slot);
  kCurrentController(base) = motion_controller_address(slot);
  const uint32_t a = velra::game::replay::kCurrentRecord(base);
  const uint32_t b = velra::game::replay::kNextRecord(base);
  const uint32_t state = character_state(slot);
  for (uint32_t i = 0; i < 3; ++i) {
    store_f32(base, state + kPosition + 4 * i,
              weighted(base, entry(a, slot) + 4 * i, entry(b, slot) + 4 * i));
  }
  store_u32(base, state + kFacing, load_u16(base, entry(a, slot) + kEntryFacing));
  const uint32_t packed = packed_pose(a, slot);
  const uint32_t area = kPoseAreas + kPoseAreaSize * slot;
  uint32_t output = area;
  if (a == b) {
    unpack(ctx, base, packed, area);
  } else {
    output = blended_pose(ctx, base, packed, packed_pose(b, slot), area);
  }
  store_f32(
      base, heading_address(slot),
      static_cast<float>(load_u16(base, packed + kPackedFacing)) * load_f32(base, kAngleUnpack));
  replay_secondary(ctx, base, slot, 0, load_u8(base, packed + kPackedSecondary0));
  replay_secondary(ctx, base, slot, 1, load_u8(base, packed + kPackedSecondary1));
  const uint16_t motion = load_u16(base, packed + kPackedMotion);
  if (controller.recordedMotion != motion) {
    controller.recordedMotion = motion;
    ctx.r3 = slot;
    ctx.r4 = motion;
    ctx.r5 = kNoBlend;
    sub_824B25A0(ctx, base);
  }
  controller.outputPose = output;
  kCurrentController(base) = 0;
  if (slot != 0) return;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t from_a = a + kBallPosition + 4 * i;
    if (a == b) {
      store_u32(base, kBall + 4 * i, load_u32(base, from_a));
    } else {
      store_f32(base, kBall + 4 * i, weighted(base, from_a, b + kBallPosition + 4 * i));
    }
    store_u32(base, kBall + kBallStateWords + 4 * i, load_u16(base, a + kBallWords + 2 * i));
  }
}
