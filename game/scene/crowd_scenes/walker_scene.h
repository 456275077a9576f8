// WalkerScene: a location with 140 scene items, a crowd of skinned walkers
// that follow waypoint paths, a chain of nodes that hangs between two models
// in two scripted scenes, capture textures and full-screen passes. The
// records and globals its methods share.
#pragma once

#include <cstdint>
#include <optional>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::location_scenes::walker {

constexpr uint32_t kItems = 0x82E4A110;  // 140 scene items of 40 bytes
constexpr uint32_t kItemCount = 140;
constexpr uint32_t kItemSize = 40;

// Floats of the game image.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;

// Timing block words.
constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kFrameStep = 0x82E2DD44;
constexpr uint32_t kTimingWord20 = 0x82E2DD24;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kModeByte = 0x833B851B;

// The scripted-scene state: byte +0 is 1 while one plays, halfword +6 its
// number, float +28 its frame clock.
constexpr uint32_t kScriptedScene = 0x833B4C68;
constexpr uint32_t kScriptedNumber = 0x833B4C6E;
constexpr uint32_t kScriptedClock = 0x833B4C84;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;

constexpr uint32_t kRandom = 0x8273FA10;

// ---- The crowd ----

constexpr uint32_t kCrowd = 0x82E4C230;
constexpr uint32_t kCrowdReference0 = 0;
constexpr uint32_t kCrowdReference1 = 16;
constexpr uint32_t kCrowdWalkers = 32;
constexpr uint32_t kCrowdWalkerCount = 36;
constexpr uint32_t kCrowdPaths = 40;
constexpr uint32_t kCrowdPathCount = 44;
constexpr uint32_t kCrowdModel = 48;
constexpr uint32_t kCrowdSecondModel = 52;
constexpr uint32_t kCrowdBuilt = 56;

constexpr uint32_t kWalkerSize = 320;
// Walker record fields.
constexpr uint32_t kClipPointer = 0;
constexpr uint32_t kWorldMatrix = 32;
constexpr uint32_t kRequestFirst = 120;
constexpr uint32_t kRequestLast = 124;
constexpr uint32_t kRequestPlay = 128;
constexpr uint32_t kRequestMode = 132;
constexpr uint32_t kSkeleton = 160;
constexpr uint32_t kSkeletonModel = 164;
constexpr uint32_t kSkeletonSecondModel = 168;
constexpr uint32_t kSkeletonOwner = 172;
constexpr uint32_t kPoseBuffers = 176;
constexpr uint32_t kBoneBuffers = 184;
constexpr uint32_t kShownBuffer = 192;
constexpr uint32_t kWriteBuffer = 196;
constexpr uint32_t kPoseStage = 200;
constexpr uint32_t kPoseReady = 224;
constexpr uint32_t kPosition = 240;
constexpr uint32_t kHeading = 256;
constexpr uint32_t kFollower = 260;
constexpr uint32_t kHeadingControl = 284;
constexpr uint32_t kStartled = 300;
constexpr uint32_t kCallTimer = 304;

// Path follower fields (from walker +260).
constexpr uint32_t kFollowPath = 0;
constexpr uint32_t kFollowFrom = 4;
constexpr uint32_t kFollowTo = 8;
constexpr uint32_t kFollowTravelled = 12;
constexpr uint32_t kFollowLength = 16;
constexpr uint32_t kFollowRest = 20;

// Heading controller fields (from walker +284).
constexpr uint32_t kTurnMode = 0;
constexpr uint32_t kTurnLeft = 4;
constexpr uint32_t kTurnTotal = 8;
constexpr uint32_t kTurnStart = 12;

// Path record: +0 points, +4 point count, +8 neighbour lists, +12 neighbour
// counts, +16 first from point, +20 first to point.
constexpr uint32_t kPathSize = 24;

constexpr uint32_t kNoPoint = 0xFFFFFFFF;
constexpr uint32_t kRestStart = 200;
constexpr uint32_t kTurnFrames = 15;

// The shared walker description and its tables.
constexpr uint32_t kDescription = 0x83C81160;
constexpr uint32_t kClipTable = 0x83986064;
constexpr uint32_t kClipRanges = 0x82B798B0;
constexpr uint32_t kBoneCount = 23;
constexpr uint32_t kBoneBlocks = 0x83986084;  // word: 8,832 bytes per walker
constexpr uint32_t kBoneBlockSize = 8832;

// Clips: 2 walks, 0 and 3 stand.
constexpr uint32_t kWalkClip = 2;

constexpr uint32_t kLocationRecords = 0x833B88B8;  // 12 bytes per location index

// The location data block of a location index.
inline uint32_t location_data(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, kLocationRecords + 12 * index);
}

// Point n of a path record.
inline uint32_t path_point(const uint8_t* base, uint32_t path, uint32_t n) {
  return guest::load_u32(base, path) + 16 * n;
}

// The 3-D distance between two guest vectors.
float distance3(const uint8_t* base, uint32_t a, uint32_t b);

// Whether the scripted scene `number` plays.
inline bool scripted_scene(const uint8_t* base, uint16_t number) {
  return guest::load_u8(base, kScriptedScene) == 1 &&
         guest::load_u16(base, kScriptedNumber) == number;
}

// The scripted scene's frame clock as the guest truncates it: toward zero,
// 2^31 and above giving 0x7FFFFFFF.
int32_t scripted_clock_frame(const uint8_t* base);

// Poses the walker's skeleton into buffer pair `index` from the walker model
// (its bone table and, unless given, its word +20), records the stage and
// marks the pose ready.
void pose_walker(PPCContext& ctx, uint8_t* base, uint32_t walker, uint32_t stage, uint32_t index,
                 std::optional<uint32_t> model_word);

}  // namespace velra::game::location_scenes::walker
