// The volleyball held by a player sits at the holder's hand point (bone 2 of
// the bone point history) plus the hold offset. While the holder's motion
// cross-fades, the offset eases from where the ball was relative to the hand
// when the fade began to the new motion's hold offset, by the fade progress.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u8;
using guest::store_f32;
using guest::store_u16;

constexpr uint32_t kOne = 0x82063DE0;  // single-precision 1 of the game image
constexpr guest::Global<uint8_t> kMotionMode{0x833B745D};
constexpr uint8_t kReplayMode = 5;

// Ball state of the volleyball code.
constexpr uint32_t kBall = 0x8394E878;
constexpr uint32_t kBallPosition = kBall;           // f32 x 3
constexpr uint32_t kBallPrevious = kBall + 12;      // f32 x 3
constexpr uint32_t kBallHolder = kBall + 7381;      // u8, holder's slot
constexpr uint32_t kBallHeld = kBall + 7405;        // u8
constexpr uint32_t kBallHoldOffset = kBall + 7408;  // f32 x 3, relative to the hand

// Hand point: entry 2 of the holder's bone point history {this frame, previous}.
constexpr uint32_t kHandPoints = 0x833B74F8;

// Start offset captured on the first frame of a fade, for one motion number.
constexpr guest::Global<uint8_t> kCaptured{0x834209F6};
constexpr uint32_t kCapturedOffset = 0x8342636C;  // f32 x 3
constexpr uint32_t kCapturedMotion = 0x83426F88;  // u16

}  // namespace

// Ball attachment of the frame (not in replay playback).
PPC_FUNC_IMPL(__imp__sub_8250F890) {
  if (kMotionMode(base) == kReplayMode) return;
  if (load_u8(base, kBallHeld) == 0) {
    kCaptured(base) = 0;
    return;
  }
  const uint32_t holder = load_u8(base, kBallHolder);
  const uint32_t hand = kHandPoints + 1024 * holder;
  const MotionController& mc = motion_controller(base, holder);

  if (mc.fadeSnapshot.get() == 0) {
    for (uint32_t axis = 0; axis < 3; ++axis) {
      store_f32(base, kBallPosition + 4 * axis,
                load_f32(base, kBallHoldOffset + 4 * axis) + load_f32(base, hand + 4 * axis));
    }
    kCaptured(base) = 0;
    kCurrentController(base) = 0;
    return;
  }

  const uint16_t motion = load_u16(base, character_state(holder) + kLayer0Motion);
  if (kCaptured(base) == 0 || load_u16(base, kCapturedMotion) != motion) {
    for (uint32_t axis = 0; axis < 3; ++axis) {
      store_f32(base, kCapturedOffset + 4 * axis,
                load_f32(base, kBallPrevious + 4 * axis) - load_f32(base, hand + 16 + 4 * axis));
    }
    store_u16(base, kCapturedMotion, motion);
  }
  const float w = mc.fadeProgress;
  kCaptured(base) = 1;
  const float u = load_f32(base, kOne) - w;
  for (uint32_t axis = 0; axis < 3; ++axis) {
    const float eased = guest::fma(load_f32(base, kCapturedOffset + 4 * axis), u,
                                   load_f32(base, kBallHoldOffset + 4 * axis) * w);
    store_f32(base, kBallPosition + 4 * axis, load_f32(base, hand + 4 * axis) + eased);
  }
  kCurrentController(base) = 0;
}
