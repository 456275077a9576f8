// The motion players of character motion: two per character slot (layers 0
// and 1), each with its 60 channel cursors, a cache of three pose blocks, the
// playback clock and the flags that the motion script and the player update
// exchange; and the per-slot cursor over a motion's event stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::character_motion {

using guest::be;

// One playing motion of a slot's layer (144 bytes, guest memory).
struct MotionPlayer {
  be<float> rootAccum[3];       // root translation gathered since the root step took it
  be<float> rootReference[3];   // pose floats 0-2 of the last evaluated frame
  be<uint32_t> outputPose;      // PoseBlock of this frame
  be<uint32_t> framePose;       // PoseBlock at the whole frame
  be<uint32_t> nextFramePose;   // PoseBlock at the next frame
  be<float> fraction;           // between framePose and nextFramePose
  be<uint32_t> poseBlocks;      // the three cached PoseBlocks (756 bytes)
  be<uint32_t> channels;        // the 60 MotionChannel cursors (1920 bytes)
  be<uint32_t> flags;           // bit 0: a finished layer keeps its pending turn
  be<float> timeBase;           // start time, advanced by the playback clock
  be<int32_t> timeBaseFrame;    // whole frame of timeBase
  be<float> rate;               // playback rate factor
  be<uint32_t> scriptPosition;  // next motion script command
  uint8_t pad68[4];
  be<int32_t> frame;          // current frame
  be<float> time;             // current time in frames
  be<int32_t> previousFrame;  // frame of the previous evaluation
  be<float> previousTime;     // time of the previous evaluation
  be<int32_t> waitFrame;      // frame the script waits for
  be<float> rebaseFrame;      // non-zero: re-base the root reference at this frame
  be<int16_t> lowestStartFrame;
  uint8_t pad98[2];
  be<uint32_t> word100;
  be<uint32_t> chunkHeader;  // header of the playing motion's channel chunk
  be<uint16_t> motion;       // the layer's motion number (second bank from 0x2000)
  be<uint16_t> motionIndex;  // motion within the bank; kRestMotion = rest pose
  be<uint16_t> frameCount;   // frames of the playing motion
  be<int16_t> pendingTurn;   // 16-bit angle units, handed to the body on finishing
  be<uint16_t> word116;
  be<uint16_t> word118;
  be<int16_t> resumeFrame;  // start frame while state is kStateRepeat
  uint8_t slot;
  uint8_t started;
  uint8_t finished;  // waits for a new layer start
  uint8_t scriptRunning;
  uint8_t scriptStart;   // start the motion script on the next step
  uint8_t playing;       // evaluated every frame
  uint8_t startRequest;  // start the motion on the next update
  uint8_t frameSync;
  uint8_t state;  // 1 set by the script, kStateRepeat = repeat / resumed
  uint8_t holdLastPose;
  uint8_t stopRequest;
  uint8_t mirror;  // play mirrored left/right
  uint8_t previousMirror;
  uint8_t executorFlags[3];
  uint8_t blockFlags[4];  // conditional blocks of the script
  uint8_t pad142[2];
};
static_assert(sizeof(MotionPlayer) == 144);
static_assert(offsetof(MotionPlayer, outputPose) == 24);
static_assert(offsetof(MotionPlayer, scriptPosition) == 64);
static_assert(offsetof(MotionPlayer, frame) == 72);
static_assert(offsetof(MotionPlayer, lowestStartFrame) == 96);
static_assert(offsetof(MotionPlayer, chunkHeader) == 104);
static_assert(offsetof(MotionPlayer, resumeFrame) == 120);
static_assert(offsetof(MotionPlayer, slot) == 122);
static_assert(offsetof(MotionPlayer, mirror) == 133);
static_assert(offsetof(MotionPlayer, blockFlags) == 138);

constexpr uint16_t kRestMotion = 0xFFF;
constexpr uint8_t kStateRepeat = 2;
constexpr int32_t kStalePoseKey = -5;  // pose key after a motion start

constexpr uint32_t kMotionPlayers = 0x834271A0;
constexpr uint32_t kPlayerPoseBlocks = 0x8342B220;  // 756 bytes per player
constexpr uint32_t kPlayerChannels = 0x83427620;    // 1920 bytes per player
constexpr uint32_t kPlayerChannelCount = 60;
constexpr uint32_t kMotionChannelSize = 32;

inline uint32_t player_index(uint32_t slot, uint32_t layer) { return 2 * slot + layer; }
inline uint32_t motion_player_address(uint32_t slot, uint32_t layer) {
  return kMotionPlayers + 144 * player_index(slot, layer);
}
inline MotionPlayer& motion_player(uint8_t* base, uint32_t address) {
  return guest::at<MotionPlayer>(base, address);
}

// ---- Motion event cursor (12 bytes per slot) ----
struct MotionEventCursor {
  be<uint32_t> next;  // next event; 0 = no stream or it has ended
  be<int32_t> frame;  // the player's current frame
  be<int32_t> dueAt;  // frame at which the next event is due
};
static_assert(sizeof(MotionEventCursor) == 12);
constexpr uint32_t kMotionEventCursors = 0x8342C9C0;
inline uint32_t motion_event_cursor(uint32_t slot) { return kMotionEventCursors + 12 * slot; }

}  // namespace velra::game::character_motion
