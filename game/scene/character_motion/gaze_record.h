// Records of a character's gaze: the gaze target with its two target slots,
// the gaze script state, the eye angles and the eye jitter (GazeRecord), and
// the gaze path player's state, paths and key pairs. All fields are
// big-endian guest memory, one record per character slot 0-3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::character_motion {

using guest::be;

// A target point given in a reference frame: the frame's matrix (0 = world)
// and the point's x, y, z floats (0 = no point; slot A then keeps the current
// target).
struct GazeTargetSlot {
  be<uint32_t> frame;
  be<uint32_t> point;
};
static_assert(sizeof(GazeTargetSlot) == 8);

struct GazeRecord {
  be<float> target[4];   // world space, 16-byte aligned
  GazeTargetSlot slotA;  // where the gaze rests
  GazeTargetSlot slotB;  // destination of a timed move
  be<uint32_t> points;   // gaze script's point table (12-byte x, y, z); 0 = no script
  be<uint32_t> next;     // next gaze script command byte; 0 = the script ended
  be<uint32_t> stamp;    // frame counter of the frame the script was loaded in
  be<float> elapsed;     // frames into the current wait or move
  be<float> length;      // frames of the current wait or move
  be<float> pitch17;     // eye bone 17
  be<float> pitch16;     // eye bone 16
  be<float> yaw17;
  be<float> yaw16;
  uint8_t unused68[15];
  uint8_t jitterStyle;  // 0 = off
  uint8_t jitterCounter;
  uint8_t jitterPeriod;  // frames
  uint8_t unused86[2];
  be<float> previousPitch;  // jitter offsets
  be<float> previousYaw;
  be<float> nextPitch;
  be<float> nextYaw;
  uint8_t unused104[8];
};
static_assert(sizeof(GazeRecord) == 112);
static_assert(offsetof(GazeRecord, slotA) == 16);
static_assert(offsetof(GazeRecord, points) == 32);
static_assert(offsetof(GazeRecord, elapsed) == 44);
static_assert(offsetof(GazeRecord, pitch17) == 52);
static_assert(offsetof(GazeRecord, yaw16) == 64);
static_assert(offsetof(GazeRecord, jitterStyle) == 83);
static_assert(offsetof(GazeRecord, previousPitch) == 88);
static_assert(offsetof(GazeRecord, nextYaw) == 100);

constexpr uint32_t kGazeRecords = 0x8342D200;
inline uint32_t gaze_record(uint32_t slot) { return kGazeRecords + sizeof(GazeRecord) * slot; }

// ---- Gaze paths ----

// A key of a path: a point in the key's frame and its key word.
struct GazePathKey {
  be<float> point[4];
  be<uint32_t> word;
  uint8_t unused20[12];
};
static_assert(sizeof(GazePathKey) == 32);

// Key word: bit 31 = last key; bit 28 (key 0 only) = convert key 1 to world
// space when the path starts; bits 24-27 = frame category; bits 0-14 = length
// in frames.
constexpr uint32_t kLastKey = 0x80000000;
constexpr uint32_t kConvertOnStart = 0x10000000;
constexpr uint32_t kKeyLengthMask = 0x7FFF;
constexpr uint32_t kHeldLastKey = 0x8000270F;  // last key, world frame, 9999 frames

struct GazePathState {
  be<uint32_t> path;     // the running path's first key
  be<int32_t> key;       // current key, -1 right after the start
  be<float> time;        // frames into the current key
  be<float> keyLength;   // frames of the current key
  be<int32_t> active;    // > 0 while the path runs
  be<uint32_t> ended;    // the last key has been entered
  be<uint32_t> request;  // non-zero: start the path named by pathId
  be<int32_t> pathId;
};
static_assert(sizeof(GazePathState) == 32);

constexpr int32_t kCustomPathId = -2;       // the slot's own two-key path
constexpr int32_t kRunsInPausePathId = -3;  // the default path, timed also while paused

// The current key and its successor: point and frame matrix of each.
struct GazePairEntry {
  be<float> point[4];
  be<uint32_t> frame;
  uint8_t unused20[12];
};
static_assert(sizeof(GazePairEntry) == 32);
struct GazeKeyPair {
  GazePairEntry entry[2];
};
static_assert(sizeof(GazeKeyPair) == 64);

constexpr uint32_t kGazePathStates = 0x8342D3D0;
constexpr uint32_t kGazeRequestStamps = 0x8342D3C0;  // u32 a slot: frame of the last request
constexpr uint32_t kCustomGazePaths = 0x8342D450;    // two keys a slot
constexpr uint32_t kGazeKeyPairs = 0x8342D550;       // a GazeKeyPair a slot
constexpr uint32_t kGazePathPoints = 0x8342D650;     // world point, 16 bytes a slot
constexpr uint32_t kDefaultGazePath = 0x82BDDBE0;

inline uint32_t gaze_path_state(uint32_t slot) {
  return kGazePathStates + sizeof(GazePathState) * slot;
}
inline uint32_t custom_gaze_path(uint32_t slot) {
  return kCustomGazePaths + 2 * sizeof(GazePathKey) * slot;
}
inline uint32_t gaze_key_pair(uint32_t slot) { return kGazeKeyPairs + sizeof(GazeKeyPair) * slot; }
inline uint32_t gaze_path_point(uint32_t slot) { return kGazePathPoints + 16 * slot; }

}  // namespace velra::game::character_motion
