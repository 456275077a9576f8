// Records of the pool stepping minigame: the whole game state at 0x83952DE0
// (two sides, two courses of 57 positions, the counters of the state machine
// and the presentation), the game image's tables the rules read (motion
// table, level records, float reactions, rival timing) and the pool's view of
// the character records. Only the minigame's script fiber on the main thread
// touches the state; no lock guards it. Bytes the pool code does not use are
// padding and keep what other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::pool_stepping {

using guest::be;
using guest::Global;

// ---- Positions of a course ----

constexpr uint32_t kCoursePositions = 57;  // positions 0 (start edge) to 56
constexpr uint32_t kLastPosition = kCoursePositions - 1;

// One position of a course: the start edge (0), a float or open water, or the
// goal edge (N).
struct PoolCoursePosition {
  uint8_t unused_0[8];
  be<int32_t> button;        // +8: hop button index 0 to 3 shown on the float
  be<int32_t> float_number;  // +12: 1, 2, ... in course order; 0 open water
  be<float> distance;        // +16: distance from the start
  uint8_t unused_20[12];
  be<float> point[4];           // +32: float or edge point (x, y, z, w)
  be<float> pose_b[4];          // +48: current pose vectors of the float
  be<float> pose_a[4];          // +64
  be<int32_t> phase_counter;    // +80: bob phase, or the reaction's frame
  be<int32_t> energy;           // +84: bob energy 0 to 40
  be<int32_t> second_counter;   // +88: second bob phase
  be<int32_t> reaction_length;  // +92
  be<int32_t> reaction_key;     // +96
  be<int32_t> reaction_index;   // +100
  be<int32_t> phase;            // +104: 0 idle, 1 or 2 reaction variant 0 or 1
  uint8_t unused_108[4];
  be<float> saved_b[4];      // +112: saved pose and motion vectors
  be<float> saved_a[4];      // +128
  be<int32_t> blend_left;    // +144
  be<int32_t> blend_length;  // +148
  uint8_t unused_152[8];
};
static_assert(sizeof(PoolCoursePosition) == 160);
static_assert(offsetof(PoolCoursePosition, point) == 32 &&
              offsetof(PoolCoursePosition, saved_b) == 112 &&
              offsetof(PoolCoursePosition, blend_left) == 144);

// ---- One side: the player (slot 0 to 3) or the rival (slot 4) ----

constexpr int32_t kRivalSlot = 4;
constexpr uint16_t kNoPendingHop = 0xFFFF;

enum SideResult : int32_t { kOnCourse = 0, kFallenIn = 1, kAtGoal = 2 };

struct PoolSideRecord {
  be<int32_t> slot;              // +0: controller slot, 4 for the rival
  be<uint32_t> button_bit;       // +4: bit of the last press's hop button
  be<int32_t> hop_request;       // +8: 1 in a frame with a hop request
  be<int32_t> button;            // +12: hop button index of the last press
  be<int32_t> previous_button;   // +16: of the press before
  be<int32_t> variant;           // +20: variant of the last hop motion
  be<int32_t> previous_variant;  // +24
  be<uint16_t> code;             // +28: current motion code
  uint8_t unused_30[2];
  be<int32_t> motion_length;  // +32
  be<int32_t> played;         // +36: frames played of the current motion
  uint8_t unused_40[4];
  be<int32_t> position;          // +44: 0 to N (N + 1 after a long hop over the goal)
  be<int32_t> input_enabled;     // +48
  be<int32_t> timing_countdown;  // +52
  be<int32_t> timing_value;      // +56: 2, 1 or 0, captured at the press
  be<int32_t> countdown;         // +60: motion frames left; the rival's hop timer
  be<int32_t> cancelled;         // +64: frames of a cancelled long hop
  be<int32_t> timing_flag;       // +68
  be<int32_t> window;            // +72: confirmation window, 4 after a press
  be<int32_t> result;            // +76: SideResult
  be<int32_t> pending_result;    // +80: result of a long hop, applied on commit
  be<int32_t> buffering;         // +84
  be<int32_t> buffered;          // +88: buffered presses 0 to 3
  be<uint16_t> pending_code;     // +92: kNoPendingHop none
  uint8_t unused_94[2];
  be<int32_t> advance;       // +96: positions added when the pending hop starts
  be<uint32_t> character;    // +100: guest address of the CharacterState
  be<float> glide[3];        // +104: per-frame displacement of a glide
  be<int32_t> glide_frames;  // +116
  be<int32_t> reaction[2];   // +120: reaction request pair, -1 none
  be<int32_t> result_words;  // +128
  be<int32_t> splash_done;   // +132
};
static_assert(sizeof(PoolSideRecord) == 136);
static_assert(offsetof(PoolSideRecord, code) == 28 && offsetof(PoolSideRecord, position) == 44 &&
              offsetof(PoolSideRecord, pending_code) == 92 &&
              offsetof(PoolSideRecord, character) == 100 &&
              offsetof(PoolSideRecord, splash_done) == 132);

// ---- Score popups ----

struct PoolScorePopup {
  be<int32_t> age;     // +0: 0 free, 1 on creation, freed by the update that finds 30
  be<int32_t> value;   // +4: the caller's value
  be<int32_t> shown;   // +8: the number shown
  be<int32_t> colour;  // +12: index into the colour table
  be<float> position[4];
  be<float> velocity[4];
};
static_assert(sizeof(PoolScorePopup) == 48);

constexpr uint32_t kScorePopups = 8;

// ---- The game state ----

enum PoolState : int32_t {
  kIntroWait = 0,
  kPreStart = 1,
  kPlay = 3,
  kFinishTally = 4,
  kEnd = 7,
};

struct PoolGameState {
  be<int32_t> state;        // +0
  be<int32_t> versus;       // +4: nonzero when side B and course B take part
  be<int32_t> goal;         // +8: N, the goal position
  be<int32_t> max_floats;   // +12
  be<int32_t> word_16;      // +16
  be<int32_t> leg;          // +20: 0 way out, 1 way back (single variant)
  be<int32_t> player_won;   // +24
  be<int32_t> level;        // +28: 0 or 1
  be<int32_t> layout_mode;  // +32: 0 to 3
  be<float> start_a[3];     // +36
  be<float> start_b[3];     // +48
  uint8_t unused_60[24];
  be<int32_t> float_count_a;                      // +84
  be<int32_t> heading;                            // +88: 16-bit angle units
  be<int32_t> word_92;                            // +92
  PoolCoursePosition course_a[kCoursePositions];  // +96
  PoolCoursePosition course_b[kCoursePositions];  // +9216
  be<uint16_t> ready_code_1;                      // +18336: ready motion of the rival's character
  be<uint16_t> ready_code_0;                      // +18338: ready motion of character 0
  be<int32_t> clock;                              // +18340: +1 on every main update
  be<int32_t> countdown;                          // +18344: state countdown (states 1, 4, 7)
  be<int32_t> start_gate;                         // +18348
  be<int32_t> end_countdown;                      // +18352
  be<int32_t> play_time;                          // +18356
  be<int32_t> finished;                           // +18360
  be<int32_t> scene_active;                       // +18364
  PoolSideRecord side_a;                          // +18368: the player
  PoolSideRecord side_b;                          // +18504: the rival
  be<int32_t> timing_points;                      // +18640
  be<int32_t> matching_points;                    // +18644
  be<int32_t> clear_bonus;                        // +18648
  be<int32_t> money;                              // +18652
  be<int32_t> word_18656;                         // +18656
  be<int32_t> display_state;                      // +18660
  be<int32_t> display_frames;                     // +18664
  be<int32_t> presentation;                       // +18668
  be<int32_t> display_reset;                      // +18672
  be<int32_t> camera_cue;                         // +18676
  be<int32_t> cue_frames;                         // +18680
  uint8_t unused_18684[52];
  PoolScorePopup popups[kScorePopups];  // +18736
  be<int32_t> payout_open;              // +19120
  be<int32_t> payout_frames;            // +19124
  uint8_t fade_step;                    // +19128
  uint8_t unused_19129[3];
  be<float> finish_distance;   // +19132
  be<float> finish_zoom;       // +19136
  be<float> finish_heading;    // +19140
  be<float> finish_elevation;  // +19144
  uint8_t unused_19148[20480 - 19148];
};
static_assert(sizeof(PoolGameState) == 20480);
static_assert(offsetof(PoolGameState, course_a) == 96 && offsetof(PoolGameState, course_b) == 9216);
static_assert(offsetof(PoolGameState, ready_code_1) == 18336 &&
              offsetof(PoolGameState, clock) == 18340 &&
              offsetof(PoolGameState, scene_active) == 18364);
static_assert(offsetof(PoolGameState, side_a) == 18368 && offsetof(PoolGameState, side_b) == 18504);
static_assert(offsetof(PoolGameState, timing_points) == 18640 &&
              offsetof(PoolGameState, cue_frames) == 18680);
static_assert(offsetof(PoolGameState, popups) == 18736 &&
              offsetof(PoolGameState, payout_open) == 19120 &&
              offsetof(PoolGameState, fade_step) == 19128 &&
              offsetof(PoolGameState, finish_elevation) == 19144);

constexpr uint32_t kPoolState = 0x83952DE0;
constexpr uint32_t kSideA = kPoolState + offsetof(PoolGameState, side_a);
constexpr uint32_t kSideB = kPoolState + offsetof(PoolGameState, side_b);
constexpr uint32_t kCourseA = kPoolState + offsetof(PoolGameState, course_a);
constexpr uint32_t kCourseB = kPoolState + offsetof(PoolGameState, course_b);

inline PoolGameState& pool_state(uint8_t* base) {
  return guest::at<PoolGameState>(base, kPoolState);
}
inline PoolSideRecord& side_at(uint8_t* base, uint32_t side) {
  return guest::at<PoolSideRecord>(base, side);
}
inline uint32_t position_address(uint32_t course, uint32_t i) {
  return course + sizeof(PoolCoursePosition) * i;
}

// ---- Game image tables ----

// The motion table: every hop, fall, arrival and idle pose by kind.
struct PoolMotionEntry {
  be<int32_t> kind;     // +0
  be<int32_t> variant;  // +4: 0 none
  be<uint16_t> code;    // +8: motion code of the character motion layer
  uint8_t unused_10[2];
  be<int32_t> frames;  // +12
};
static_assert(sizeof(PoolMotionEntry) == 16);

constexpr uint32_t kMotionTable = 0x82AC1E80;
constexpr uint32_t kMotionEntries = 56;

// Level records by level index.
struct PoolCourseLevel {
  be<int32_t> max_floats;   // +0
  be<int32_t> layout_mode;  // +4
  be<int32_t> par_time;     // +8: frames
  be<int32_t> clear_bonus;  // +12
  be<float> start[4];       // +16
  be<float> end[4];         // +32
};
static_assert(sizeof(PoolCourseLevel) == 48);

constexpr uint32_t kCourseLevels = 0x82AC1DA0;

// Reactions of a float to a landing or a take-off, keyed by motion code; the
// list ends with the key 0xFFFF.
struct PoolFloatReaction {
  be<uint16_t> key;
  be<uint16_t> unused_2;
  be<int32_t> length[2];     // +4: frames of variant 0 and 1
  be<uint32_t> frames_a[2];  // +12: keyframe arrays A (12 bytes a frame)
  be<uint32_t> frames_b[2];  // +20: keyframe arrays B
};
static_assert(sizeof(PoolFloatReaction) == 28);

constexpr uint32_t kFloatReactions = 0x82AE1DC0;

// Rival timing by girl.
struct PoolRivalTiming {
  uint8_t lo;           // lowest base value
  uint8_t hi;           // exclusive upper bound of the base value
  uint8_t speed;        // divisor of the interval (taken as at most 200)
  uint8_t long_chance;  // base chance of a long hop, percent
};
static_assert(sizeof(PoolRivalTiming) == 4);

constexpr uint32_t kRivalTimings = 0x82AC0894;
constexpr uint32_t kGirlCount = 9;

// ---- The pool's view of a character record ----

struct CharacterState {
  uint8_t byte_0;  // +0
  uint8_t code;    // +1: character code, mapped to a girl by kGirlOfCode
  uint8_t unused_2[8];
  uint8_t byte_10;        // +10
  uint8_t byte_11;        // +11
  be<float> position[3];  // +12: x, y, z
  be<int32_t> heading;    // +24: 16-bit angle units
  uint8_t unused_28[4];
  be<float> float_32[3];  // +32, +36, +40
  uint8_t unused_44[4];
  be<float> float_48;   // +48
  be<uint16_t> motion;  // +52: current motion code
  uint8_t unused_54[2];
  uint8_t motion_live;  // +56
  uint8_t unused_57;
  uint8_t byte_58;  // +58
  uint8_t byte_59;  // +59
  uint8_t ending;   // +60: set by the motion layer 5 frames before a motion ends
  uint8_t unused_61;
  uint8_t byte_62;  // +62
  uint8_t unused_63;
  be<uint16_t> half_64;  // +64
  be<uint16_t> half_66;  // +66
  uint8_t unused_68;
  uint8_t byte_69;  // +69
  uint8_t unused_70[22];
  uint8_t byte_92;  // +92
  uint8_t unused_93[55];
  be<int32_t> reaction;  // +148: reaction request
};
static_assert(sizeof(CharacterState) == 152);
static_assert(offsetof(CharacterState, motion) == 52 && offsetof(CharacterState, ending) == 60 &&
              offsetof(CharacterState, reaction) == 148);

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kGirlOfCode = 0x82BE4B58;  // byte per character code

inline constexpr uint32_t character_address(uint32_t k) { return kCharacterStates + 152 * k; }
inline CharacterState& character_at(uint8_t* base, uint32_t address) {
  return guest::at<CharacterState>(base, address);
}
// The girl 0 to 8 (or an out-of-range value the callers check) of a character record.
inline uint32_t girl_of(const uint8_t* base, uint32_t character) {
  return guest::load_u8(base, kGirlOfCode + guest::load_u8(base, character + 1));
}

// ---- Shared by the set-up, attempts, presentation and payout ----

constexpr int32_t kLowestGoal = 3;
constexpr int32_t kHighestGoal = static_cast<int32_t>(kLastPosition);

inline uint32_t side_address(bool rival) { return rival ? kSideB : kSideA; }
inline uint32_t course_address(bool course_b) { return course_b ? kCourseB : kCourseA; }
inline PoolCoursePosition& position_at(uint8_t* base, uint32_t course, int32_t i) {
  return guest::at<PoolCoursePosition>(base, position_address(course, static_cast<uint32_t>(i)));
}
// The goal index N as the routines use it: never outside the course array.
inline int32_t course_goal(uint8_t* base) {
  const int32_t n = pool_state(base).goal;
  return n < kLowestGoal ? kLowestGoal : (n > kHighestGoal ? kHighestGoal : n);
}
// The level record of the state's level (0 or 1).
inline const PoolCourseLevel& course_level(uint8_t* base, int32_t level) {
  return guest::at<PoolCourseLevel>(
      base, kCourseLevels + sizeof(PoolCourseLevel) * static_cast<uint32_t>(level & 1));
}

}  // namespace velra::game::pool_stepping
