// The cross-fade timer of a slot's output pose: on the frame a fade is armed
// the last output pose is kept as a snapshot, re-based for a changed facing
// and for some scene events; then a frame counter runs for the fade's length
// and publishes the blend progress that pose composition reads.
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
using guest::store_u8;

constexpr uint32_t kZero = 0x823E9434;  // single-precision 0 of the game image

constexpr uint32_t kFadeRequests = 0x8342CA10;  // byte per slot, cleared each frame
constexpr uint32_t kFirstFrame = 0x83420D13;    // first frame after the set-up
constexpr uint32_t kSceneEventActive = 0x834204BC;
constexpr uint32_t kSceneEventId = 0x833B7454;
constexpr uint32_t kFadeKindTable = 0x82BE49F0;  // 2 bytes per kind index: plain, mirrored

// Character body of a slot.
constexpr uint32_t kBodies = 0x8342CA30;
constexpr uint32_t kBodySize = 412;
constexpr uint32_t kBodyHeight = 4;    // f32, height reference of scene event 2
constexpr uint32_t kBodyX = 28;        // f32, position reference of scene event 3
constexpr uint32_t kBodyZ = 36;        // f32
constexpr uint32_t kBodyFacing = 364;  // s32, facing the body last took

// Character state fields.
constexpr uint32_t kHold = 11;    // u8
constexpr uint32_t kHeight = 16;  // f32

// Pose block area of a slot; the snapshot is its second block.
constexpr uint32_t kPoseAreas = 0x83426378;
constexpr uint32_t kPoseAreaSize = 756;

// Layer-0 motion player of a slot and its mirror byte.
constexpr uint32_t kLayer0Players = 0x834271A0;
constexpr uint32_t kPlayerSize = 288;
constexpr uint32_t kPlayerMirror = 133;

// The two pose channels a fade kind follows.
constexpr uint32_t kChannelKind1 = 164;
constexpr uint32_t kChannelKind2 = 132;

constexpr uint8_t kFadeRunning = 2;

void stop_fade(MotionController& c) {
  c.fadeArm = 0;
  c.fadeRunning = 0;
  c.fadeSnapshot = 0;
}

// Takes the snapshot of the last output pose and re-bases it.
void arm_fade(PPCContext& ctx, uint8_t* base, uint32_t slot, MotionController& c) {
  const uint32_t snapshot = kPoseAreas + kPoseAreaSize * slot + kPoseBlockSize;
  const uint32_t body = kBodies + kBodySize * slot;
  const uint32_t state = character_state(slot);
  c.fadeSnapshot = snapshot;
  ctx.r3 = snapshot;
  ctx.r4 = c.outputPose.get();
  sub_82512108(ctx, base);

  const uint32_t body_facing = load_u32(base, body + kBodyFacing);
  const uint32_t facing = load_u32(base, state + kFacing);
  if (body_facing != facing) {
    ctx.r3 = snapshot;
    ctx.r4 =
        static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(body_facing - facing)));
    sub_82512A20(ctx, base);
  }

  if (load_u32(base, kSceneEventActive) != 0) {
    const float zero = load_f32(base, kZero);
    switch (load_u32(base, kSceneEventId)) {
      case 2: {
        const float d = load_f32(base, body + kBodyHeight) - load_f32(base, state + kHeight);
        if (!(d == zero)) {
          ctx.r3 = snapshot;
          ctx.f1 = d;
          sub_825128D8(ctx, base);
        }
        break;
      }
      case 3:
        store_u32(base, snapshot + kPoseWord0, 0);
        store_f32(base, snapshot + 12,
                  load_f32(base, snapshot + 12) - load_f32(base, body + kBodyX));
        store_f32(base, snapshot + 20,
                  load_f32(base, snapshot + 20) - load_f32(base, body + kBodyZ));
        break;
      case 5:
        store_f32(base, snapshot + 12, zero);
        store_f32(base, snapshot + 20, zero);
        break;
      default: break;
    }
  }

  c.fadeFrame = 0;
  c.fadeRunning = kFadeRunning;
  const uint32_t mirrored =
      load_u8(base, kLayer0Players + kPlayerSize * slot + kPlayerMirror) != 0 ? 1 : 0;
  const int32_t entry = 2 * static_cast<int32_t>(c.fadeKindIndex) + static_cast<int32_t>(mirrored);
  c.fadeKind = static_cast<int8_t>(load_u8(base, kFadeKindTable + static_cast<uint32_t>(entry)));
  c.fadeArm = 0;
}

}  // namespace

// Cross-fade step of slot r3 with its MotionController at r4.
PPC_FUNC_IMPL(__imp__sub_8250DCF0) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t controller = guest::r32(ctx.r4);
  MotionController& c = guest::at<MotionController>(base, controller);

  const uint8_t request = load_u8(base, kFadeRequests + slot);
  if (request != 0) {
    c.fadeLength = request;
    c.fadeArm = 1;
    store_u8(base, kFadeRequests + slot, 0);
  }

  if (load_u8(base, kFirstFrame) != 0 || load_u8(base, character_state(slot) + kHold) != 0)
    stop_fade(c);
  if (c.startedLayers == 0) stop_fade(c);

  if (c.fadeArm != 0) arm_fade(ctx, base, slot, c);

  if (c.fadeRunning != 0) {
    const uint16_t n = static_cast<uint16_t>(c.fadeFrame.get() + 1);
    c.fadeFrame = n;
    if (n >= c.fadeLength.get()) {
      c.fadeRunning = 0;
      c.fadeSnapshot = 0;
    } else {
      c.fadeProgress = static_cast<float>(n) / static_cast<float>(c.fadeLength.get());
    }
  }

  // The followed channel of the previous output pose, copied as a word.
  const int8_t kind = c.fadeKind;
  const uint32_t previous = controller + offsetof(MotionController, previousFadeChannel);
  if ((kind & 15) == 1)
    store_u32(base, previous, load_u32(base, c.outputPose.get() + kChannelKind1));
  else if ((kind & 15) == 2)
    store_u32(base, previous, load_u32(base, c.outputPose.get() + kChannelKind2));
}
