// Records of the flag sprint: the state block at 0x8398A4A0, the two runner
// records at 0x83CAF6C0, the phase table and the other guest words the
// sprint's routines share. Everything runs on the sprint's script fiber on
// the main thread; no lock guards it. Bytes no sprint routine names are
// padding and keep what other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::flag_sprint {

using guest::be;
using guest::Global;

// ---- The state block ----

enum SprintPhase : uint32_t {
  kPhaseIntro = 0,       // intro and course set-up
  kPhaseStartLine = 1,   // runners stand at the start line
  kPhaseReady = 2,       // lying at the line until the start signal
  kPhaseFalseStart = 3,  // a false start
  kPhaseRace = 4,        // the race
  kPhaseFinish = 5,      // poses at the flag, finish camera
  kPhaseResults = 6,     // results and payout
};

enum SprintResult : uint32_t {
  kResultOpen = 0,        // not decided yet
  kResultRunner0Won = 1,  // the player won
  kResultRunner1Won = 2,  // the computer won
  kResultFault = 3,       // the player lost by a false start or by running dry
};

// Message requests the phase routines leave for the frame loop to post.
enum SprintMessage : uint32_t {
  kMessageNone = 0,
  kMessageReady = 1,
  kMessageGo = 2,
  kMessageFalseStart = 3,
  kMessageResult = 4,
  kMessageFaultResult = 5,
};

struct FlagSprintState {
  be<uint32_t> phase;             // +0x00 index into the phase table
  be<uint32_t> next_phase;        // +0x04 wanted phase; switched at the next frame's start
  be<uint32_t> previous_phase;    // +0x08 phase at the start of this frame
  be<uint32_t> result_code;       // +0x0C SprintResult
  be<float> phase_timer;          // +0x10 frame clock of the current phase
  be<float> second_timer;         // +0x14 second clock of the race
  be<float> spare_timer;          // +0x18 reset like the clocks
  be<float> start_time;           // +0x1C frames of the ready phase until the signal
  be<uint32_t> runner_table;      // +0x20 always kRunnerTable
  be<uint32_t> course;            // +0x24 0, 1 or 2
  be<float> course_heading;       // +0x28
  be<uint32_t> player_side;       // +0x2C 1: runner 0 on the mirrored side of the keyframes
  be<float> course_origin[4];     // +0x30 point near the flag
  be<float> camera_matrix[16];    // +0x40 4x4, row after row
  be<uint32_t> computer_profile;  // +0x80 0 to 4
  uint8_t unused_84[4];
  be<uint32_t> active;           // +0x88 1 while a flag sprint runs
  be<uint32_t> cleared_8c;       // +0x8C cleared by the reset
  be<uint32_t> camera_enabled;   // +0x90 0: the finish camera does nothing
  be<uint32_t> results_done;     // +0x94 non-zero stops the payout screen steps
  be<uint32_t> payout_skip;      // +0x98 1: the player hurried the payout screen
  be<uint32_t> early_flag;       // +0x9C the player started promptly (pays a bonus)
  be<uint32_t> message_request;  // +0xA0 SprintMessage
  be<float> message_timer;       // +0xA4 frames the message stays posted
  be<float> message_value;       // +0xA8 stored with a message
};
static_assert(sizeof(FlagSprintState) == 0xAC);
static_assert(offsetof(FlagSprintState, start_time) == 0x1C &&
              offsetof(FlagSprintState, runner_table) == 0x20 &&
              offsetof(FlagSprintState, course_origin) == 0x30 &&
              offsetof(FlagSprintState, camera_matrix) == 0x40 &&
              offsetof(FlagSprintState, computer_profile) == 0x80 &&
              offsetof(FlagSprintState, active) == 0x88 &&
              offsetof(FlagSprintState, camera_enabled) == 0x90 &&
              offsetof(FlagSprintState, early_flag) == 0x9C &&
              offsetof(FlagSprintState, message_request) == 0xA0 &&
              offsetof(FlagSprintState, message_value) == 0xA8);

constexpr uint32_t kFlagSprintState = 0x8398A4A0;

// Trap type of the guest's check of a divide by zero.
constexpr uint32_t kZeroDivideTrap = 6;
// Word holding the state block's address (read by the gait machine).
constexpr Global<be<uint32_t>> kStatePointer{0x82E53B44};

inline FlagSprintState& sprint_state(uint8_t* base, uint32_t address = kFlagSprintState) {
  return guest::at<FlagSprintState>(base, address);
}

// ---- The runners ----

enum RunnerState : uint32_t {
  kRunnerInitial = 0,
  kRunnerStanding = 1,  // at the start line
  kRunnerLying = 2,
  kRunnerGettingUp = 3,
  kRunnerStopped = 4,  // run dry or after a false start
  kRunnerFirstGait = 5,
  kRunnerLastGait = 15,
  kRunnerDiving = 16,
  kRunnerFinishPose = 17,
  kRunnerResultMotion = 18,
};

struct RunnerRecord {
  be<float> position[4];         // +0x00 current position x, y, z, w
  be<float> start_position[4];   // +0x10
  be<float> run_vector[4];       // +0x20 position relative to the start
  be<float> heading;             // +0x30 heading angle
  be<uint32_t> runner_state;     // +0x34 RunnerState
  be<uint32_t> previous_state;   // +0x38 state at the start of this frame
  be<uint32_t> result_pose;      // +0x3C 4 to 10 winner poses, 11 to 14 loser poses
  be<uint32_t> character_index;  // +0x40 character slot 0 or 1
  uint8_t unused_44[8];
  be<uint32_t> motion_id;      // +0x4C
  be<uint32_t> linked;         // +0x50 0: not synchronised with its character
  be<uint32_t> place_request;  // +0x54 1: write the position into the character once
  uint8_t unused_58[4];
  be<uint32_t> motion_request;      // +0x5C 1: a new motion id waits for the sync
  be<uint32_t> dive_request;        // +0x60
  be<uint32_t> mirror_flag;         // +0x64
  be<uint32_t> mirror_request;      // +0x68 1: copy the mirror flag with the next motion
  be<uint32_t> heading_request;     // +0x6C
  be<uint32_t> motion_start_frame;  // +0x70 0: start the new motion at its beginning
  be<uint32_t> computer_flag;       // +0x74 0: controlled from pad slot 0
  be<uint32_t> runner_number;       // +0x78
  be<uint32_t> cleared_7c[4];       // +0x7C cleared by the initialisation
  be<uint32_t> cleared_8c[4];       // +0x8C cleared by the initialisation
  be<float> gauge;                  // +0x9C run gauge
  be<float> press_gain;             // +0xA0 amount a player press adds
  be<uint32_t> press_countdown;     // +0xA4 computer: frames until its next press
  be<float> dive_distance;          // +0xA8 computer: dive when this close to the flag
  be<uint32_t> dive_armed;          // +0xAC computer: 0 never dives by distance
  be<uint32_t> profile_pointer;     // +0xB0 guest address of its ComputerProfile
  uint8_t unused_b4[12];
};
static_assert(sizeof(RunnerRecord) == 192);
static_assert(offsetof(RunnerRecord, heading) == 0x30 &&
              offsetof(RunnerRecord, character_index) == 0x40 &&
              offsetof(RunnerRecord, motion_id) == 0x4C &&
              offsetof(RunnerRecord, place_request) == 0x54 &&
              offsetof(RunnerRecord, motion_request) == 0x5C &&
              offsetof(RunnerRecord, computer_flag) == 0x74 &&
              offsetof(RunnerRecord, cleared_7c) == 0x7C &&
              offsetof(RunnerRecord, cleared_8c) == 0x8C && offsetof(RunnerRecord, gauge) == 0x9C &&
              offsetof(RunnerRecord, profile_pointer) == 0xB0);

constexpr uint32_t kRunnerTable = 0x83CAF6C0;
constexpr uint32_t kRunnerCount = 2;

inline uint32_t runner_address(uint32_t table, uint32_t i) { return table + 192 * i; }
inline RunnerRecord& runner(uint8_t* base, uint32_t table, uint32_t i) {
  return guest::at<RunnerRecord>(base, runner_address(table, i));
}

// A 36-byte entry of the computer profile table in the image.
struct ComputerProfile {
  uint8_t unused_00[4];
  be<uint32_t> first_countdown_min;  // +0x04 frames before the computer gets up
  be<uint32_t> first_countdown_max;  // +0x08
  be<uint32_t> countdown_min;        // +0x0C frames between presses
  be<uint32_t> countdown_max;        // +0x10
  be<float> dive_distance_base;      // +0x14
  uint8_t unused_18[4];
  be<float> dive_chance;  // +0x1C
  be<float> press_gain;   // +0x20
};
static_assert(sizeof(ComputerProfile) == 36);
static_assert(offsetof(ComputerProfile, dive_chance) == 0x1C &&
              offsetof(ComputerProfile, press_gain) == 0x20);

constexpr uint32_t kProfileTable = 0x82AB9478;    // five ComputerProfile entries
constexpr uint32_t kProfileWeights = 0x82194F20;  // five floats, one per profile
constexpr uint32_t kProfileCount = 5;

// ---- The phase table ----

// One 12-byte entry per phase: guest code addresses called with r3 = the state.
struct PhaseEntry {
  be<uint32_t> enter;
  be<uint32_t> update;
  be<uint32_t> exit;
};
static_assert(sizeof(PhaseEntry) == 12);

constexpr uint32_t kPhaseTable = 0x82AB9408;
constexpr uint32_t kPhaseCount = 7;

// ---- Course tables of the image (course c = 0, 1, 2) ----

constexpr uint32_t kCourseStarts = 0x82194E80;  // 4 x f32 per course
constexpr uint32_t kCourseEnds = 0x82194EB0;    // 4 x f32 per course: the flag
constexpr uint32_t kCourseCount = 3;

// Location codes of the three courses; the scenes' asset ids are the same.
constexpr uint32_t kLocationCourse0 = 15;
constexpr uint32_t kLocationCourse1 = 18;
constexpr uint32_t kLocationCourse2 = 17;

// ---- Image constants ----

constexpr uint32_t kZero = 0x823E9434;       // c0: start value of the clocks
constexpr uint32_t kFrameStep = 0x82063DE0;  // the clocks' step per frame
constexpr uint32_t kMessageTimerStart = 0x8228B9B0;
constexpr uint32_t kStartPressGain = 0x82200B40;
constexpr uint32_t kFlagOffset = 0x82200B94;

// ---- Other guest words ----

constexpr Global<uint8_t> kPauseByte{0x833B8515};      // 1 while the game is paused
constexpr Global<uint8_t> kHoldByte{0x833B4C68};       // 1 while the game is held
constexpr Global<be<int32_t>> kUiRequest{0x82E253F4};  // -1: nothing
constexpr Global<be<uint32_t>> kClearedAtInit{0x83986BEC};
constexpr Global<be<uint32_t>> kSceneWordA{0x82E2DD20};
constexpr Global<be<uint32_t>> kSceneWordB{0x82E2DD28};
constexpr Global<uint8_t> kSceneLoadedByte{0x833B8514};
constexpr Global<uint8_t> kSceneAssetByte{0x833B745F};
constexpr Global<be<uint32_t>> kLocationCode{0x833B74B4};
constexpr Global<uint8_t> kLocationByte{0x83420500};
constexpr Global<uint8_t> kResultsEndByte{0x833B74B3};
constexpr Global<be<uint32_t>> kPausedAtStart{0x82BE4A90};

constexpr uint32_t kDisplayOwner = 0x833BC720;    // the 2D display owner
constexpr uint32_t kTransitionItem = 0x833BC7C8;  // item of the phase transitions
constexpr uint32_t kIntroTextItem = 0x833BC7AC;   // item of the intro text

constexpr uint32_t kSprintFiberSlot = 4;  // the sprint's own script fiber
constexpr uint32_t kMotionFiberSlot = 9;  // the character motion task
constexpr uint32_t kMotionTaskEntry = 0x82511BB8;
constexpr uint32_t kPayoutWindowSlot = 8;

// ---- The characters' records, as the sprint sees them ----

constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes per character slot

struct CharacterState {
  uint8_t unused_00;
  uint8_t character_code;  // +0x01
  uint8_t unused_02;
  uint8_t participant_a;  // +0x03
  uint8_t unused_04;
  uint8_t participant_b;  // +0x05
  uint8_t unused_06[4];
  uint8_t in_minigame;     // +0x0A
  uint8_t place_flag;      // +0x0B
  be<float> position[3];   // +0x0C world position x, y, z
  be<int32_t> heading[2];  // +0x18 heading in integer angle units (both the same)
  uint8_t unused_20[0x14];
  be<uint16_t> motion_id;  // +0x34 motion to start
  uint8_t unused_36[2];
  uint8_t motion_request;  // +0x38
  uint8_t unused_39;
  uint8_t mirror;  // +0x3A
  uint8_t unused_3b;
  uint8_t motion_finished;  // +0x3C non-zero when the motion has played to its end
  uint8_t unused_3d[0x37];
  be<float> motion_start_frame;  // +0x74
  uint8_t unused_78[0x20];
};
static_assert(sizeof(CharacterState) == 152);
static_assert(offsetof(CharacterState, in_minigame) == 0x0A &&
              offsetof(CharacterState, position) == 0x0C &&
              offsetof(CharacterState, heading) == 0x18 &&
              offsetof(CharacterState, motion_id) == 0x34 &&
              offsetof(CharacterState, mirror) == 0x3A &&
              offsetof(CharacterState, motion_finished) == 0x3C &&
              offsetof(CharacterState, motion_start_frame) == 0x74);

inline CharacterState& character(uint8_t* base, uint32_t slot) {
  return guest::at<CharacterState>(base, kCharacterStates + 152 * slot);
}

// ---- Scene-timeline player words the shut-down touches ----

constexpr uint32_t kTimelinePlayer = 0x839BC0F0;
constexpr Global<be<uint32_t>> kTrackSlotArray{0x839BC490};   // player +0x3A0
constexpr Global<be<int32_t>> kCurrentTrackSlot{0x839BC4B8};  // player +0x3C8, -1 none
constexpr uint32_t kTrackSlotSize = 4144;
constexpr uint32_t kTrackSlotActive = 0xE24;

}  // namespace velra::game::flag_sprint
