// The head look-at of a character and its neck and head bones. The look-at
// picks a target (the volleyball, the partner's body or a point an event
// supplies), fades a look weight by the frame counts the motion scripts set,
// turns the target into a smoothed, limited pitch and yaw in the body's
// frame, and blends those angles, shared between neck and head, into the
// animated pose. The neck (bone 20) and head (bone 1) then hang from bone 0
// by their skeleton offsets and the pose's angles; the head is the eyes'
// reference frame.
#include <cmath>

#include "platform/crt/crt.h"
#include "scene/character_motion/limb_solve.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;

// Image constants.
constexpr uint32_t kFadeOutStep = 0x8228B9B0;
constexpr uint32_t kNeckShare = 0x8228BBA8;  // also the head's height above the partner's bone 0
constexpr uint32_t kOriginHeight = 0x82194838;
constexpr uint32_t kMinDepth = 0x82064494;
constexpr uint32_t kPitchLow = 0x823EBFAC;
constexpr uint32_t kPitchHigh = 0x823EBFA8;
constexpr uint32_t kPitchTop = 0x823EBE54;
constexpr uint32_t kYawLow = 0x823EBFA4;
constexpr uint32_t kYawHigh = 0x823EBE00;
constexpr uint32_t kSmoothNew = 0x821CE554;
constexpr uint32_t kSmoothOld = 0x821CD814;
constexpr uint32_t kHeadShare = 0x82200B40;
constexpr uint32_t kHeadRollShare = 0x821CB0B8;

// Game state read.
constexpr uint32_t kPause = 0x833B74B1;
constexpr uint32_t kGameMode = 0x833B745D;
constexpr uint8_t kReplayMode = 5;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kFrameCounter = 0x833B8DE4;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes per character
constexpr uint32_t kStateLookFlag = 62;
constexpr uint32_t kBall = 0x8394E878;
// EventLookTarget: x, y, z and the frame stamp they are valid for.
constexpr uint32_t kEventLookTarget = 0x8342D0E0;
constexpr uint32_t kEventLookStamp = kEventLookTarget + 12;
constexpr uint32_t kLookAtSavedPose = 0x8342D0F0;

// CharacterBody look-at fields.
constexpr uint32_t kBodyBoneOffsets = 40;
constexpr uint32_t kBodyLookPitch = 380;
constexpr uint32_t kBodyLookYaw = 384;
constexpr uint32_t kBodyLookWeight = 388;
constexpr uint32_t kBodyFadeIn = 392;   // s16 frames
constexpr uint32_t kBodyFadeOut = 394;  // s16 frames
constexpr uint32_t kBodyLookMode = 396;
constexpr uint32_t kBodyOwnIndex = 398;
constexpr int16_t kShortestSceneFadeOut = 45;

// Look modes.
constexpr uint8_t kFadeOut = 0, kFadeIn = 1, kByGameMode = 2, kFadeInToo = 4;

// PoseBlock angles written and read.
constexpr uint32_t kPoseNeckAngles = 200;
constexpr uint32_t kPoseHeadAngles = 48;
constexpr uint32_t kLookBlendMask = 0x202;

// Skeleton offsets of the neck (bone 20) and the head (bone 1).
constexpr uint32_t kNeckBone = 20, kHeadBone = 1, kTorsoBone = 0;

int16_t load_s16(const uint8_t* base, uint32_t at) {
  return static_cast<int16_t>(guest::load_u16(base, at));
}

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// One frame of the look-at; true when look angles were written into the pose.
bool look_at(PPCContext& ctx, uint8_t* base, uint32_t body, uint32_t bones, uint32_t pose) {
  const uint8_t mode_byte = load_u8(base, kGameMode);
  if (load_u8(base, kPause) != 0 || mode_byte == kReplayMode) return false;
  const uint32_t self = load_u8(base, body + kBodyOwnIndex);
  const uint32_t state = kCharacterStates + 152 * self;
  const float k0 = load_f32(base, kLimbZero), k1 = load_f32(base, kLimbOne);

  uint32_t target = kBall;
  float lift = 0.0f;  // added to the target's height
  uint8_t mode = kFadeOut;
  float w0 = k0;
  if (load_u32(base, kEventActive) != 0) {
    switch (load_u32(base, kEventId)) {
      case 0:
        mode = load_u8(base, body + kBodyLookMode);
        w0 = load_f32(base, body + kBodyLookWeight);
        if (mode_byte <= 1 || mode_byte > 5) {
          store_f32(base, body + kBodyLookPitch, k0);
          store_f32(base, body + kBodyLookYaw, k0);
          mode = kFadeOut;
          w0 = k0;
        } else if (mode_byte == 2 || mode_byte == 3) {
          if (mode == kByGameMode) {
            if (load_u8(base, state + kStateLookFlag) == 1) {
              mode = kFadeOut;
              w0 = k0;
            } else {
              mode = kFadeIn;
            }
          }
        } else if (mode_byte == 4 && mode == kByGameMode) {
          mode = kFadeOut;
          if (load_s16(base, body + kBodyFadeOut) < kShortestSceneFadeOut)
            guest::store_u16(base, body + kBodyFadeOut, kShortestSceneFadeOut);
        }
        break;
      case 3:  // the partner's body
        w0 = load_f32(base, body + kBodyLookWeight);
        target = bone_matrix(bone_matrix_set(self ^ 1), kTorsoBone) + 48;
        lift = load_f32(base, kNeckShare);
        if (mode_byte == 4) {
          mode = kFadeIn;
        } else {
          mode = kFadeOut;
          w0 = k0;
        }
        break;
      case 4:  // a point supplied for this frame
        if (load_u32(base, kEventLookStamp) == load_u32(base, kFrameCounter)) {
          target = kEventLookTarget;
          mode = kFadeIn;
        }
        break;
      default: break;
    }
  }

  float step = k0;
  if (mode == kFadeOut) {
    const int16_t frames = load_s16(base, body + kBodyFadeOut);
    step = load_f32(base, kFadeOutStep);
    if (frames > 0) step = step / static_cast<float>(frames);
  } else if (mode == kFadeIn || mode == kFadeInToo) {
    const int16_t frames = load_s16(base, body + kBodyFadeIn);
    step = k1;
    if (frames > 0) step = step / static_cast<float>(frames);
  }
  float w = w0 + step;
  if (!(w >= k0)) {
    w = k0;
  } else if (w > k1) {
    w = k1;
  }
  store_f32(base, body + kBodyLookWeight, w);
  guest::store_u8(base, body + kBodyLookMode, mode);
  if (w == k0) return false;

  // The target in the frame of bone 0.
  guest::Frame frame(ctx, base, 112);
  const uint32_t local = frame.local(80);
  ctx.r3 = kWorkMatrix;
  ctx.r4 = 0;
  ctx.r5 = bone_matrix(bones, kTorsoBone);
  sub_8278DDC0(ctx, base);
  ctx.f1 = load_f32(base, target);
  ctx.f2 = load_f32(base, target + 4) + lift;
  ctx.f3 = load_f32(base, target + 8);
  ctx.r7 = local;
  sub_8262C850(ctx, base);
  const float x = load_f32(base, local);
  const float y = load_f32(base, local + 4) - load_f32(base, kOriginHeight);
  float z = load_f32(base, local + 8);
  const float min_depth = load_f32(base, kMinDepth);
  if (z < min_depth) z = min_depth;

  const float across = std::sqrt(guest::fma(z, z, x * x));
  float pitch = finite_or(velra::crt::math_atan2(ctx, base, -y, across), k0);
  float yaw = finite_or(velra::crt::math_atan2(ctx, base, x, z), k0);
  if (pitch < load_f32(base, kPitchLow) || pitch > load_f32(base, kPitchHigh)) {
    pitch = load_f32(base, kPitchLow);
  } else if (pitch > load_f32(base, kPitchTop)) {
    pitch = load_f32(base, kPitchTop);
  }
  const float yaw_low = load_f32(base, kYawLow), yaw_high = load_f32(base, kYawHigh);
  if (yaw < yaw_low) yaw = yaw_low;
  if (yaw > yaw_high) yaw = yaw_high;

  const float fresh = load_f32(base, kSmoothNew), kept = load_f32(base, kSmoothOld);
  const float sp =
      finite_or(guest::fma(load_f32(base, body + kBodyLookPitch), kept, pitch * fresh), k0);
  const float sy =
      finite_or(guest::fma(load_f32(base, body + kBodyLookYaw), kept, yaw * fresh), k0);
  store_f32(base, body + kBodyLookPitch, sp);
  store_f32(base, body + kBodyLookYaw, sy);

  // Keep the animated pose, write the look pose, and blend the two.
  ctx.r3 = kLookAtSavedPose;
  ctx.r4 = pose;
  sub_82512108(ctx, base);
  const float neck = load_f32(base, kNeckShare), head = load_f32(base, kHeadShare);
  store_f32(base, pose + kPoseNeckAngles, sp * neck);
  store_f32(base, pose + kPoseNeckAngles + 4, sy * neck);
  store_f32(base, pose + kPoseNeckAngles + 8, k0);
  store_f32(base, pose + kPoseHeadAngles, sp * head);
  store_f32(base, pose + kPoseHeadAngles + 4, sy * head);
  store_f32(base, pose + kPoseHeadAngles + 8, sp * load_f32(base, kHeadRollShare));
  guest::store_u32(base, pose, 0);
  ctx.r3 = pose;
  ctx.r4 = kLookAtSavedPose;
  ctx.r5 = pose;
  ctx.r6 = kLookBlendMask;
  ctx.f1 = w;
  ctx.f2 = k0;
  sub_82512260(ctx, base);
  return true;
}

}  // namespace

// Head look-at (r3 = CharacterBody, r4 = BoneMatrixSet, r5 = PoseBlock): r3 =
// 1 when look angles were blended into the pose's neck and head entries, 0
// when the game is paused, plays a replay or the look weight is zero.
PPC_FUNC_IMPL(__imp__sub_82515748) {
  ctx.r3 = look_at(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5)) ? 1 : 0;
}

// Head look-at, then the neck bone 20 and the head bone 1 from bone 0 (r3 =
// CharacterBody, r4 = BoneMatrixSet, r5 = PoseBlock). The head matrix stays
// in the work matrix.
PPC_FUNC_IMPL(__imp__sub_82515C28) {
  const uint32_t body = r32(ctx.r3), bones = r32(ctx.r4), pose = r32(ctx.r5);
  sub_82515748(ctx, base);
  const uint32_t skeleton = load_u32(base, body + kBodyBoneOffsets);
  guest::Frame frame(ctx, base, 160);
  WorkMatrix c(ctx, base, frame.local(80));
  c.load(bone_matrix(bones, kTorsoBone));
  c.translate_by(bone_offset(skeleton, kNeckBone));
  c.rotate_zyx_by(pose + kPoseNeckAngles);
  c.store(bone_matrix(bones, kNeckBone));
  c.translate_by(bone_offset(skeleton, kHeadBone));
  c.rotate_zyx_by(pose + kPoseHeadAngles);
  c.store(bone_matrix(bones, kHeadBone));
}
