// The match camera of a track slot (camera mode 32): the slot fields it owns,
// its shot tables and request queue, and the steps one call runs in order.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::scene_timeline::match_camera {

using guest::be;
using Lanes = std::array<float, 4>;

// ---- Fields of the slot, by offset. Block 0 is the camera in force, block 1
// holds the framing point and the wanted field of view.
constexpr uint32_t kEye = 0x00;              // vector x, y, z
constexpr uint32_t kTarget = 0x10;           // vector x, y, z
constexpr uint32_t kDistance = 0x2C;         // f32, derived from eye and target
constexpr uint32_t kFieldOfView = 0x30;      // f32, in force
constexpr uint32_t kRoll = 0x34;             // f32
constexpr uint32_t kFramingX = 0x50;         // f32, block 1 target x
constexpr uint32_t kFramingZ = 0x58;         // f32, block 1 target z
constexpr uint32_t kWantedView = 0x70;       // f32, block 1 field of view
constexpr uint32_t kWantedRoll = 0x74;       // f32, block 1 roll
constexpr uint32_t kFollowFrameRef = 0x390;  // address of the follow frame
constexpr uint32_t kEyeTrack = 0x400;        // the eye track's block
constexpr uint32_t kEyeTrackPoint = 0x440;   // eye in follow-frame coordinates
constexpr uint32_t kEyeTrackFrame = 0x450;   // address of its frame
constexpr uint32_t kEyeTrackOutput = 0x464;  // address of the eye it writes
constexpr uint32_t kEyeTrackSecond = 0x468;
constexpr uint32_t kEyeTrackTime = 0x488;      // f32, time left of the shot
constexpr uint32_t kEyeTrackCommands = 0x4A8;  // address of the command list
constexpr uint32_t kRollTrack = 0x4C0;         // the roll track's block
constexpr uint32_t kRollIn = 0x4D0, kRollInputIn = 0x4D4, kRollOut = 0x4DC;
constexpr uint32_t kRollRef = 0x4F0, kRollInputRef = 0x4F4;
constexpr uint32_t kRollCommands = 0x534;                   // from the shot entry
constexpr uint32_t kFollowFrame = 0x5F0;                    // 64-byte matrix
constexpr uint32_t kPreviousFrame = 0x730;                  // the follow frame before this update
constexpr uint32_t kFrameBuilt = 0x790;                     // word, 1 once the frame is built
constexpr uint32_t kSide = 0x7A2;                           // byte, 1 = mirrored shot
constexpr uint32_t kFrameRebuilt = 0x7A6;                   // byte, 1 when rebuilt this update
constexpr uint32_t kFollowPosition = 0x930;                 // vector x, y, z, w
constexpr uint32_t kFollowFacing = 0x940;                   // s32, integer angle units
constexpr uint32_t kPairOffset = 0x944, kPairGoal = 0x948;  // f32 each
constexpr uint32_t kPairSelect = 0x94C;                     // 0 = players 0 and 2, else 1 and 3
constexpr uint32_t kTeamOffset = 0x950, kTeamGoal = 0x954;  // f32 each
constexpr uint32_t kShotRandom = 0x958;                     // f32
constexpr uint32_t kRequestedSet = 0x95C;                   // s32
constexpr uint32_t kSetInForce = 0x960;                     // s32
constexpr uint32_t kFollowFlag = 0x96C;
constexpr uint32_t kShotStarts = 0x970;
constexpr uint32_t kShotValue = 0x978;        // f32
constexpr uint32_t kViewAlternation = 0x97C;  // byte
constexpr uint32_t kQueue = 0x980;            // 16 ShotRequest entries
constexpr uint32_t kQueueLast = 0xA00;        // s8, negative = empty
constexpr uint32_t kStamp = 0xA04;
constexpr uint32_t kUpdateCount = 0xA08;
constexpr uint32_t kDepth = 0xA0C;       // byte, calls before this one in the update
constexpr uint32_t kEndRequest = 0xA0D;  // byte
constexpr uint32_t kEnded = 0xA0E;       // byte
constexpr uint32_t kRollInput = 0xAE4;   // f32
constexpr uint32_t kStepEnd = 0xB40;     // 48 bytes, then the mode and flag words
constexpr uint32_t kStepEndMode = 0xB70, kStepEndFlag = 0xB74;
constexpr uint32_t kOrbitDirection = 0xDF4;
constexpr uint32_t kMode = 0xDFC;
constexpr uint32_t kFollowedPlayer = 0xE0C;
constexpr uint32_t kSmoothingWord = 0xE14;
constexpr uint32_t kRestart = 0xE28;
constexpr uint32_t kShotNumber = 0xEA0;
constexpr uint32_t kSightFraction = 0xEA4;  // f32
constexpr uint32_t kSceneWord = 0xEA8;

constexpr int32_t kMatchMode = 32;

// ---- Records of the shot tables and the request queue.
struct ShotSet {
  be<uint32_t> entries;  // address of the ShotEntry array
  be<int32_t> count;
};
static_assert(sizeof(ShotSet) == 8);

struct ShotEntry {
  be<uint32_t> commands;  // the eye track's command list
  be<uint32_t> rollCommands;
  be<uint32_t> flags;  // bit 0: follow the player
  be<float> sightFraction;
};
static_assert(sizeof(ShotEntry) == 16);

struct ShotRequest {
  uint8_t reserved0[3];
  uint8_t side;
  uint8_t player;
  uint8_t reserved5;
  be<int16_t> shot;
};
static_assert(sizeof(ShotRequest) == 8);

// The shot sets: the two automatic ones (-2, -1) and the three fixed ones.
constexpr uint32_t kShotSets = 0x82E1C040;
constexpr uint32_t kFixedShotSets = 0x82E1C050;

// ---- What the steps of one call hand each other.
struct MatchStep {
  uint32_t slot = 0;
  uint32_t sp = 0;   // the call's frame
  int8_t depth = 0;  // calls of this update before this one
  float ground = 0;  // ground under the target
  double rise = 0;   // target height above that ground
  float reach = 0;   // sight fraction times distance
};

// Stack places of the call's frame that the steps use.
constexpr uint32_t kFrameSize = 1008;
constexpr uint32_t kLocalMatrix = 0x80;  // 64 bytes, 16-byte aligned
constexpr uint32_t kLocalQueryA = 0xD0, kLocalQueryB = 0xD4, kLocalQueryC = 0xD8;
constexpr uint32_t kLocalRecord = 0x100;  // 32-byte query record
constexpr uint32_t kLocalWordA = 0x120, kLocalWordB = 0x124;

void count_call(uint8_t* base, MatchStep& s);
void start_shot(PPCContext& ctx, uint8_t* base, MatchStep& s);
void frame_players(PPCContext& ctx, uint8_t* base, MatchStep& s);
void place_view(PPCContext& ctx, uint8_t* base, MatchStep& s);
void check_sight(PPCContext& ctx, uint8_t* base, MatchStep& s);

// ---- Shared by the steps.
// Ground height under (x, z) from the scene object, with r4, r5 and r7 as the
// call site leaves them.
float ground_height(PPCContext& ctx, uint8_t* base, float x, float z, uint32_t r4, uint32_t r5,
                    uint32_t r7);
// The follow frame: rotation about Y by `facing` units, then the translation
// to (x, y, z), built in the call's scratch matrix and written to dest.
void build_follow_frame(PPCContext& ctx, uint8_t* base, const MatchStep& s, int32_t facing, float x,
                        float y, float z, uint32_t dest);
// The length of a squared length q by one refined reciprocal square root.
float refined_length(float q);
// One random draw, counted in the player's word at `counter`.
uint32_t draw(PPCContext& ctx, uint8_t* base, uint32_t counter);
// Moves the point (px, pz) around the centre (cx, cz): the bearing from the
// centre is kept, quantised to integer angle units, and the distance is
// approached toward the rest value with the divisor and largest step given.
// `z_first` fuses the z square into the distance sum instead of the x square.
struct PlanePoint {
  float x, z;
};
PlanePoint orbit_toward(PPCContext& ctx, uint8_t* base, PlanePoint p, PlanePoint centre,
                        float divisor, float limit, bool z_first);

}  // namespace velra::game::scene_timeline::match_camera
