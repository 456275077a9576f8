// Pair framing camera (slot mode 5): frames a character and its partner from
// a fixed elevation and distance. The goal looks at the point midway between
// the two on the ground at a fixed height, with the heading chosen by the
// match's side byte; the goal is written every update and copied at once, so
// the camera follows the pair without delay.
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;

// Character positions: the fourth row of bone 0 of each character's pose
// record, 2,048 bytes apart.
constexpr uint32_t kCharacterPositions = 0x833B5340;
constexpr uint32_t kCharacterPoseSize = 2048;

// The match's side byte: 2 selects the second heading.
constexpr uint32_t kMatchSide = 0x833B8516;
constexpr uint8_t kSecondHeadingSide = 2;

// The field of view the camera takes, a variable of the match.
constexpr uint32_t kFieldOfView = 0x82E71AF0;

// Constants of the game image.
constexpr uint32_t kMidpoint = 0x820BD90C;
constexpr uint32_t kLookHeight = 0x821CE5A8;
constexpr uint32_t kPitch = 0x823EC0A0;
constexpr uint32_t kHeading = 0x821E0820;
constexpr uint32_t kSecondHeading = 0x823EC09C;
constexpr uint32_t kDistance = 0x821CB160;

// Start word of the slot that this camera sets and the record does not name.
constexpr uint32_t kStartWord3652 = 3652;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

const Vec4Be& position(uint8_t* base, uint32_t character) {
  return guest::at<Vec4Be>(base, kCharacterPositions + kCharacterPoseSize * character);
}

}  // namespace

// ---- Pair framing camera: r3 = the slot; no result. The mode argument
// (+3596) is the framed character k, 0 to 3; its partner is (k XOR 2) & 3. A
// restart resets the slot and asks for the goal to be applied and copied at
// once in orbit mode 0 (the eye is derived from target and angles).
PPC_FUNC_IMPL(__imp__sub_824300C0) {
  const uint32_t address = guest::r32(ctx.r3);
  SceneTrackSlot& slot = guest::at<SceneTrackSlot>(base, address);
  if (slot.restartRequest != 0) {
    ctx.r3 = address;
    sub_8241ABD8(ctx, base);
    slot.framing_selector = 0;
    slot.orbit_direction = 0;
    guest::store_u32(base, address + kStartWord3652, 1);
    slot.moveTriggerEnable = 1;
    slot.moveTriggerBlock = 1;
    slot.mode_state[0] = 0;  // +3460
    slot.mode_state[2] = 0;  // +3468
    slot.scriptOffsetOn = 0;
  }

  const uint32_t k = static_cast<uint32_t>(slot.mode_argument);
  const Vec4Be& p = position(base, k);
  const Vec4Be& q = position(base, (k ^ 2) & 3);
  const float k0 = f32(base, kK0);
  const float field_of_view = f32(base, kFieldOfView);
  const float half = f32(base, kMidpoint);
  CameraView& goal = slot.secondCamera;
  CameraView& source = slot.guideCamera;
  goal.fieldOfView = field_of_view;
  source.fieldOfView = field_of_view;
  goal.roll = k0;
  source.roll = k0;
  goal.target.x = (p.x + q.x) * half;
  goal.target.y = f32(base, kLookHeight);
  goal.target.z = (p.z + q.z) * half;
  goal.pitch = f32(base, kPitch);
  goal.distance = f32(base, kDistance);
  goal.yaw =
      f32(base, guest::load_u8(base, kMatchSide) == kSecondHeadingSide ? kSecondHeading : kHeading);
}
