// Pose composition of a slot for the frame: the pose of layer 0, of layer 1
// or their weighted blend, adjusted for a worn posture item, then blended
// from the cross-fade snapshot while a fade runs. The address of the result
// is left in the controller for the body update; it changes from frame to
// frame among the layers' own buffers and the slot's pose blocks.
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u32;

// Single-precision constants of the game image.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kLowHeight = 0x82064494;   // KH1: no adjustment below it
constexpr uint32_t kHighHeight = 0x8228A5C0;  // KH2: full adjustment from it
constexpr uint32_t kTable = 0x821CE3C0;
constexpr uint32_t kScale = kTable;               // T0
constexpr uint32_t kLowChannel = kTable + 0x294;  // T294
constexpr uint32_t kRamp = kTable + 0x414;        // T414
constexpr uint32_t kLowSlope = 0x821E2778;        // KS1
constexpr uint32_t kHighSlope = 0x82200960;       // KS2

// The two pose channels the adjustment follows, by index from the height.
constexpr uint32_t kTrackedChannels[2] = {0x82E71C18, 0x82E71C1C};
// Channels the adjustment clears, and the three heights it raises.
constexpr uint32_t kClearedChannels[2] = {228, 232};
constexpr uint32_t kHeights[3] = {16, 64, 96};
constexpr uint32_t kAdjusted = 0x100;  // PoseBlock flag: adjustment applied

constexpr uint32_t kPostureCodes = 0x8342C9FC;  // u8 per slot
constexpr uint8_t kAdjustingPosture = 2;
constexpr uint32_t kLocationIndex = 0x833B745F;
constexpr uint32_t kLocations = 0x833B851C;
constexpr uint8_t kSkippedLocation = 41;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kMotionMode = 0x833B745D;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;

// Posture override of the controller.
constexpr uint8_t kHeightOff = 1;
constexpr uint8_t kHeightOn = 2;
constexpr uint8_t kSkipAdjustment = 3;

// The slot's layer players and the word of each that holds its pose buffer.
constexpr uint32_t kLayerPlayers[2] = {0x834271A0, 0x83427230};
constexpr uint32_t kPlayerSize = 288;
constexpr uint32_t kPlayerPose = 24;

constexpr uint32_t kPoseAreas = 0x83426378;
constexpr uint32_t kPoseAreaSize = 756;

// Character state: the layer weights.
constexpr uint32_t kLayerWeight = 124;
constexpr uint32_t kSecondWeight = 128;

void combine(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t mode,
             double w, double second) {
  ctx.r3 = out;
  ctx.r4 = a;
  ctx.r5 = b;
  ctx.r6 = mode;
  ctx.f1 = w;
  ctx.f2 = second;
  sub_825121A0(ctx, base);
}

// Whether the heights are raised too: in the scene events that need it.
bool raises_heights(const uint8_t* base) {
  if (load_u8(base, kGameMode) == 5 || load_u32(base, kEventActive) == 0) return false;
  const uint32_t event = load_u32(base, kEventId);
  if (event == 0) {
    const uint8_t mode = load_u8(base, kMotionMode);
    return mode == 1 || mode == 6 || mode == 7;
  }
  return event == 2 || event == 3 || event == 5;
}

void mark_adjusted(uint8_t* base, uint32_t pose) {
  store_u32(base, pose + kPoseWord0, 0);
  store_u32(base, pose + kPoseFlags, load_u32(base, pose + kPoseFlags) | kAdjusted);
}

}  // namespace

// Output pose of slot r3 with its MotionController at r4.
PPC_FUNC_IMPL(__imp__sub_8250DF88) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t controller = guest::r32(ctx.r4);
  MotionController& c = guest::at<MotionController>(base, controller);
  const uint32_t state = character_state(slot);
  const uint32_t area = kPoseAreas + kPoseAreaSize * slot;
  const uint32_t l0 = load_u32(base, kLayerPlayers[0] + kPlayerSize * slot + kPlayerPose);
  const uint32_t l1 = load_u32(base, kLayerPlayers[1] + kPlayerSize * slot + kPlayerPose);
  const uint8_t mix = c.layerMix;
  const uint32_t snapshot = c.fadeSnapshot;

  uint32_t src = mix == 0 ? l0 : l1;
  if (mix >= 2) {
    const uint32_t weights = controller + offsetof(MotionController, layerWeights);
    store_u32(base, weights, load_u32(base, state + kLayerWeight));
    store_u32(base, weights + 4, load_u32(base, state + kSecondWeight));
    src = snapshot == area ? area + kPoseBlockSize : area;
    combine(ctx, base, src, l0, l1, mix, load_f32(base, state + kLayerWeight),
            load_f32(base, state + kSecondWeight));
  }

  ctx.r3 = slot;
  ctx.r4 = src;
  sub_8250E508(ctx, base);

  if (snapshot == 0) {
    c.outputPose = src;
    return;
  }
  const uint32_t out =
      snapshot == area + 2 * kPoseBlockSize ? area + kPoseBlockSize : area + 2 * kPoseBlockSize;
  combine(ctx, base, out, snapshot, src, c.fadeRunning, c.fadeProgress.get(),
          load_f32(base, kZero));
  c.outputPose = out;
}

// Posture adjustment of slot r3's pose r4 for a worn posture item: code 2
// eases two tracked channels and, in some scene events, the heights, by a
// weight that rises with the pose's height. Flag 0x100 of the pose keeps it
// from being applied twice.
PPC_FUNC_IMPL(__imp__sub_8250E508) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t pose = guest::r32(ctx.r4);
  const uint8_t code = load_u8(base, kPostureCodes + slot);
  if (code == 0) return;
  const uint32_t zero_bits = load_u32(base, kZero);
  for (uint32_t channel : kClearedChannels) store_u32(base, pose + channel, zero_bits);
  if (code != kAdjustingPosture) return;
  if (load_u32(base, pose + kPoseFlags) & kAdjusted) return;
  if (load_u8(base, kLocations + load_u8(base, kLocationIndex)) == kSkippedLocation) return;

  bool heights = raises_heights(base);
  switch (motion_controller(base, slot).command64Byte) {
    case kHeightOff: heights = false; break;
    case kHeightOn: heights = true; break;
    case kSkipAdjustment: return;
    default: break;
  }

  const float low = load_f32(base, kLowHeight);
  const float high = load_f32(base, kHighHeight);
  const float y = load_f32(base, pose + kPoseBaseHeight);
  if (y < low) return;
  const float s = y < high ? (y - low) * load_f32(base, kRamp) : load_f32(base, kOne);
  const float scale = load_f32(base, kScale);

  for (uint32_t index_word : kTrackedChannels) {
    const uint32_t channel = pose + kPoseBaseHeight + 4 * load_u32(base, index_word);
    const float v = load_f32(base, channel);
    const float floor = load_f32(base, kLowChannel);
    float x;
    if (v < floor) continue;
    if (v < load_f32(base, kZero))
      x = (v - floor) * load_f32(base, kLowSlope);
    else if (v < low)
      x = load_f32(base, kOne);
    else if (v < high)
      x = (v - high) * load_f32(base, kHighSlope);
    else
      continue;
    mark_adjusted(base, pose);
    store_f32(base, channel, guest::fma(x * s, scale, v));
  }

  if (!heights) return;
  const float d = s * scale;
  mark_adjusted(base, pose);
  for (uint32_t height : kHeights)
    store_f32(base, pose + height, load_f32(base, pose + height) + d);
}
