// Records of the pool stepping minigame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

// ---- Course set-up, attempts, float animation, presentation and payout ----
//
// The words of the game state, of the two side records and of the course
// positions that the set-up, attempt, float, timer, camera and payout routines
// use, by offset; the game image's level, reaction and rival timing records;
// the score popup slots.
namespace velra::game::pool_stepping {

using guest::be;
using guest::Global;

constexpr uint32_t kPoolState = 0x83952DE0;  // `PoolGameState`, 20,480 bytes
constexpr uint32_t kPositionCount = 57;      // course records 0..56
constexpr int32_t kLowestGoal = 3;
constexpr int32_t kHighestGoal = 56;
constexpr uint32_t kPositionSize = 160;  // `PoolCoursePosition`
constexpr uint32_t kCourseBytes = kPositionCount * kPositionSize;
constexpr uint32_t kSideSize = 136;  // `PoolSideRecord`

// `PoolGameState` fields, by offset from kPoolState.
namespace state_field {
constexpr uint32_t kState = 0, kVersus = 4, kGoal = 8, kMaxFloats = 12, kCleared16 = 16;
constexpr uint32_t kLegBack = 20, kPlayerWon = 24, kLevel = 28, kLayoutMode = 32;
constexpr uint32_t kStartA = 36, kStartB = 48;  // x, y, z
constexpr uint32_t kFloatsA = 84, kHeading = 88, kCleared92 = 92;
constexpr uint32_t kCourseA = 96, kCourseB = 9216;
constexpr uint32_t kReadyMotionRival = 18336, kReadyMotionPlayer = 18338;  // u16
constexpr uint32_t kClock = 18340, kCountdown = 18344, kStartGate = 18348, kEndCountdown = 18352;
constexpr uint32_t kPlayTime = 18356, kFinished = 18360, kSceneActive = 18364;
constexpr uint32_t kSideA = 18368, kSideB = 18504;
constexpr uint32_t kTimingPoints = 18640, kMatchPoints = 18644, kClearBonus = 18648;
constexpr uint32_t kMoneyCarried = 18652, kCleared18656 = 18656, kDisplayState = 18660;
constexpr uint32_t kDisplayFrames = 18664, kPresentation = 18668, kDisplayReset = 18672;
constexpr uint32_t kCameraCue = 18676, kCueFrames = 18680;
constexpr uint32_t kPopups = 18736, kPopupBytes = 384;
constexpr uint32_t kPayoutOpen = 19120, kPayoutFrames = 19124, kTimerFade = 19128;
constexpr uint32_t kFinishDistance = 19132, kFinishZoom = 19136, kFinishHeading = 19140;
constexpr uint32_t kFinishElevation = 19144;
}  // namespace state_field

// `PoolSideRecord` fields, by offset from the side.
namespace side_field {
constexpr uint32_t kSlot = 0, kMotionCode = 28, kMotionLength = 32, kMotionPlayed = 36;
constexpr uint32_t kPosition = 44, kInputEnabled = 48, kCancelledFrames = 64, kResult = 76;
constexpr uint32_t kPendingCode = 92, kPendingAdvance = 96, kCharacter = 100;
constexpr uint32_t kGlide = 104, kReactionPair = 120, kResultWords = 128;
// The words that a side reset clears.
constexpr uint32_t kClearedWords[] = {4,  8,  20, 32, 36, 44, 52,  56, 60,
                                      68, 76, 80, 84, 88, 96, 116, 128};
}  // namespace side_field
constexpr int32_t kResultFallen = 1, kResultGoal = 2;
constexpr uint32_t kRivalSlot = 4;
constexpr uint16_t kNoMotion = 0xFFFF;

// `PoolCoursePosition` fields, by offset from the record.
namespace position_field {
constexpr uint32_t kButton = 8, kFloatNumber = 12, kDistance = 16, kPoint = 32;
constexpr uint32_t kPoseB = 48, kPoseA = 64, kPhaseCounter = 80, kEnergy = 84, kSecondPhase = 88;
constexpr uint32_t kReactionLength = 92, kReactionKey = 96, kReactionIndex = 100;
constexpr uint32_t kReactionPhase = 104, kSavedB = 112, kSavedA = 128;
constexpr uint32_t kBlendLeft = 144, kBlendLength = 148;
}  // namespace position_field

inline be<int32_t>& pool_word(uint8_t* base, uint32_t offset) {
  return guest::at<be<int32_t>>(base, kPoolState + offset);
}
inline be<float>& pool_float(uint8_t* base, uint32_t offset) {
  return guest::at<be<float>>(base, kPoolState + offset);
}
inline uint32_t side_address(bool rival) {
  return kPoolState + (rival ? state_field::kSideB : state_field::kSideA);
}
inline uint32_t course_address(bool course_b) {
  return kPoolState + (course_b ? state_field::kCourseB : state_field::kCourseA);
}
inline uint32_t position_address(uint32_t course, int32_t i) {
  return course + kPositionSize * static_cast<uint32_t>(i);
}
// The goal index N as the routines use it: never outside the course array.
inline int32_t course_goal(const uint8_t* base) {
  const int32_t n = static_cast<int32_t>(guest::load_u32(base, kPoolState + state_field::kGoal));
  return n < kLowestGoal ? kLowestGoal : (n > kHighestGoal ? kHighestGoal : n);
}

// `CharacterState` records of the stepping characters (fields by offset).
constexpr uint32_t kCharacters = 0x833B8520;
constexpr uint32_t kCharacterSize = 152;
inline uint32_t character_address(uint32_t k) { return kCharacters + kCharacterSize * k; }
namespace character_field {
constexpr uint32_t kCode = 1, kActive = 10, kPlaced = 11, kPosition = 12, kHeading = 24;
constexpr uint32_t kMotion = 52, kMotionStart = 56, kMotionEnding = 60, kMotionByte62 = 62;
}  // namespace character_field
constexpr uint32_t kCharacterNumbers = 0x82BE4B58;  // u8 character number by code

// Level record `PoolCourseLevel`: two at 0x82AC1DA0 in the game image.
struct PoolCourseLevel {
  be<int32_t> max_floats;   // +0
  be<int32_t> layout_mode;  // +4 0..3
  be<int32_t> par_time;     // +8 frames
  be<int32_t> clear_bonus;  // +12
  be<float> start[4];       // +16 start point B
  be<float> end[4];         // +32 end point C
};
static_assert(sizeof(PoolCourseLevel) == 48 && offsetof(PoolCourseLevel, par_time) == 8 &&
              offsetof(PoolCourseLevel, start) == 16 && offsetof(PoolCourseLevel, end) == 32);
constexpr uint32_t kCourseLevels = 0x82AC1DA0;
inline const PoolCourseLevel& course_level(uint8_t* base, int32_t level) {
  return guest::at<PoolCourseLevel>(base, kCourseLevels + 48 * static_cast<uint32_t>(level & 1));
}

// Float reaction `PoolFloatReaction`: 28-byte records at 0x82AE1DC0, ended by
// the key 0xFFFF.
struct PoolFloatReaction {
  be<uint16_t> key;          // +0 a character motion code
  be<uint16_t> unused;       // +2
  be<int32_t> length[2];     // +4 frames of variant 0 and 1
  be<uint32_t> frames_a[2];  // +12 keyframe arrays A (12 bytes a frame)
  be<uint32_t> frames_b[2];  // +20 keyframe arrays B
};
static_assert(sizeof(PoolFloatReaction) == 28 && offsetof(PoolFloatReaction, frames_a) == 12 &&
              offsetof(PoolFloatReaction, frames_b) == 20);
constexpr uint32_t kFloatReactions = 0x82AE1DC0;

// Score popup slot `PoolScorePopup`: eight at `PoolGameState` +18736.
struct PoolScorePopup {
  be<int32_t> age;     // +0 0 free, 1 at creation
  be<int32_t> kept;    // +4 the caller's value
  be<int32_t> number;  // +8 shown
  be<int32_t> colour;  // +12 index into the colour words at 0x82AC1CB4
  be<float> position[4];
  be<float> velocity[4];
};
static_assert(sizeof(PoolScorePopup) == 48 && offsetof(PoolScorePopup, position) == 16 &&
              offsetof(PoolScorePopup, velocity) == 32);
constexpr uint32_t kPopupSlots = 8;
static_assert(kPopupSlots * sizeof(PoolScorePopup) == state_field::kPopupBytes);

// Rival timing `PoolRivalTiming`: 4 bytes per girl at 0x82AC0894.
struct PoolRivalTiming {
  uint8_t lo;           // lowest base value
  uint8_t hi;           // exclusive upper bound of the base value
  uint8_t speed;        // divisor; above 200 counts as 200
  uint8_t long_chance;  // read by the rival's step
};
static_assert(sizeof(PoolRivalTiming) == 4);
constexpr uint32_t kRivalTimings = 0x82AC0894;

// Globals shared by these routines.
constexpr uint32_t kZero = 0x823E9434;  // the float w0
constexpr uint32_t kOne = 0x82063DE0;
constexpr Global<be<int32_t>> kCueWord{0x82E253F4};
constexpr Global<be<uint32_t>> kSoundManager{0x83986698};

// The scene player's current camera track slot when it is below 8 and active,
// else 0.
constexpr uint32_t kCameraPlayer = 0x839BC0F0;
constexpr Global<be<uint32_t>> kTrackSlots{0x839BC490};
constexpr Global<be<uint32_t>> kCurrentTrackSlot{0x839BC4B8};
constexpr uint32_t kTrackSlotSize = 4144;
inline uint32_t active_camera_slot(uint8_t* base) {
  const uint32_t index = kCurrentTrackSlot(base);
  if (index >= 8) return 0;
  const uint32_t slot = kTrackSlots(base) + kTrackSlotSize * index;
  return guest::load_u32(base, slot + 3620) != 0 ? slot : 0;
}

// A random integer 0..n, both ends included, from the shared generator; the
// bound travels in the guest word at `word` (a stack word of the caller).
uint32_t random_upto(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t n);

// A side's starting values; its slot and character record are kept.
inline void reset_side(uint8_t* base, uint32_t side) {
  const float w0 = guest::load_f32(base, kZero);
  for (uint32_t k = 0; k < 3; ++k) guest::store_f32(base, side + side_field::kGlide + 4 * k, w0);
  for (const uint32_t f : side_field::kClearedWords) guest::store_u32(base, side + f, 0);
  guest::store_u16(base, side + side_field::kMotionCode, 0);
  guest::store_u32(base, side + side_field::kInputEnabled, 1);
  guest::store_u16(base, side + side_field::kPendingCode, kNoMotion);
  guest::store_u32(base, side + side_field::kReactionPair, 0xFFFFFFFFu);
  guest::store_u32(base, side + side_field::kReactionPair + 4, 0xFFFFFFFFu);
}

// Closes the running dialogue line unless a close is under way or done
// (window state 3 to 6): state 4, the close callback run, the fade set.
constexpr uint32_t kDialogue = 0x833BBB78;
inline void close_dialogue_line(PPCContext& ctx, uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kDialogue + 2264);
  if (state >= 3 && state <= 6) return;
  guest::store_u32(base, kDialogue + 2264, 4);
  guest::store_u16(base, kDialogue + 2276, 0);
  if (const uint32_t callback = guest::load_u32(base, kDialogue + 2292); callback != 0) {
    ctx.r3 = kDialogue + 2264;
    ctx.r4 = guest::load_u32(base, kDialogue + 2296);
    guest::call_indirect(ctx, base, callback);
  }
  guest::store_u16(base, kDialogue + 2278, 15);
  guest::store_u32(base, kDialogue + 2272, 1);
}

}  // namespace velra::game::pool_stepping
