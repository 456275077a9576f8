// Guest records of the volleyball match that the match camera and its shot
// director read, and the shot record they share. The volleyball code owns
// and writes all of them; the cameras only read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::scene_camera {

// The ball: position +0 and the point it flies to +24 (three floats each),
// and the state bytes the cameras test (their values are the ball code's).
constexpr uint32_t kBallState = 0x8394E878;
constexpr uint32_t kBallPosition = kBallState + 0;
constexpr uint32_t kBallTarget = kBallState + 24;
constexpr uint32_t kBallByte7378 = kBallState + 7378;
constexpr uint32_t kBallByte7379 = kBallState + 7379;
constexpr uint32_t kBallByte7380 = kBallState + 7380;
constexpr uint32_t kBallSideByte = kBallState + 7381;  // bit 0: a side number

// The player's side (0 or 1) and the match mode.
constexpr uint32_t kPlayerSide = 0x834A393E;
constexpr uint32_t kPlayMode = 0x833B745D;

// One 16-byte record per side: byte +0 its player index, +1 its state,
// +3 the index of its current player.
constexpr uint32_t kSideRecords = 0x839528FC;
constexpr uint32_t kSideRecordSize = 16;

// The word that says which side of the court is mirrored.
constexpr uint32_t kCourtSide = 0x839528C0;

// Shot numbers 0 to 7 are the bank of side 0, 8 to 15 that of side 1;
// numbers at and above kShotCount stand for no shot.
constexpr int32_t kBankSize = 8;
constexpr int32_t kShotCount = 16;

// The match camera's rig and state record. The look-at offsets, the eye
// placement and the factors are data of the game image; the rest is the
// camera's own state, kept from update to update.
struct BallCameraRig {
  guest::be<float> look_offset_x;     // +0 added to the ball's x
  guest::be<float> look_height;       // +4 the look-at height
  guest::be<float> look_offset_z;     // +8 added to (team 0) or taken from the ball's z
  uint8_t reserved_12[4];             // +12
  guest::be<float> eye_placement[4];  // +16 source of eye; its z (+24) is an offset from the ball
  guest::be<float> eye[4];            // +32 eye_placement, x mirrored by the side; its z (+40)
                                      //     the clamped ball z moved by the offset at +24
  guest::be<float> eye_z_factor;      // +48
  guest::be<float> look_z_factor;     // +52
  guest::be<int32_t> last_team;       // +56 team of the last update with a live ball
  guest::be<float> divisor_bonus;     // +60 added to the saved divisor while the ball is out
  guest::be<float> saved_divisor;     // +64 the distance divisor of that update
  guest::be<float> divisor_factor;    // +68 the distance divisor is divided by it
  guest::be<float> near_net;          // +72 stepped by the near-net shots
};
static_assert(offsetof(BallCameraRig, eye_placement) == 16);
static_assert(offsetof(BallCameraRig, eye) == 32);
static_assert(offsetof(BallCameraRig, eye_z_factor) == 48);
static_assert(offsetof(BallCameraRig, last_team) == 56);
static_assert(offsetof(BallCameraRig, divisor_factor) == 68);
static_assert(offsetof(BallCameraRig, near_net) == 72);
static_assert(sizeof(BallCameraRig) == 76);
constexpr uint32_t kBallCameraRig = 0x82E55900;

// What the match camera publishes: the clamped ball position (every update)
// and its slot and the slot's goal record (at every restart).
constexpr uint32_t kBallCameraOutput = 0x82E558D0;
constexpr uint32_t kOutputBall = 0, kOutputSlot = 32, kOutputGoal = 36;

// Word +4 the base side (bit 0), word +8 1 after an update that panned.
constexpr uint32_t kBallCameraSide = 0x83983EB0;
constexpr uint32_t kSideBase = 4, kSidePanned = 8;

// One of the match shots; the fields from +28 on place its two points.
struct BallCameraShot {
  guest::be<int32_t> usable;          // +0 0: the camera frames instead
  guest::be<int32_t> frame_if_own;    // +4 shots 0 and 8 frame for the team's own player
  guest::be<int32_t> frame_if_other;  // +8 shots 0 and 8 frame for the other player
  guest::be<int32_t> snap;            // +12 the goal is taken at once
  guest::be<float> look_scale;        // +16 scale of the look-at divisor row
  guest::be<float> eye_scale;         // +20 scale of the eye divisor row
  guest::be<float> angle_scale;       // +24 scale of the angle divisor row
  uint8_t placement[132];             // +28
};
static_assert(offsetof(BallCameraShot, snap) == 12);
static_assert(offsetof(BallCameraShot, angle_scale) == 24);
static_assert(sizeof(BallCameraShot) == 160);
// The shot entries, and the entry number of each of the sixteen shot slots.
constexpr uint32_t kBallCameraShots = 0x82D72F70;
constexpr uint32_t kShotEntryOfSlot = 0x82D72F30;

}  // namespace velra::game::scene_camera
