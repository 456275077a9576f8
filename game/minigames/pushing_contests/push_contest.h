// Records of the pushing contest: the contest's state record with its two
// player blocks, the table of state handlers and the guest words the contest
// reads or writes. The state record is static (one instance for the whole
// game); it is run by the contest's script task on the main thread and read
// by the contest camera, character motion and scene code elsewhere. Bytes no
// contest routine uses are padding; they keep what other code leaves there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::push_contest {

using guest::be;
using guest::Global;

constexpr uint32_t kPlayerCount = 2;

// Four floats x, y (up), z, w on a 16-byte boundary.
struct PushContestVec4 {
  be<float> x, y, z, w;
};
static_assert(sizeof(PushContestVec4) == 16);

// ---- Player block ----

// One contestant, 208 bytes; player i at state + 128 + 208 * i.
struct PushContestPlayer {
  be<int32_t> move_id;         // +0: 0..87, row of the 48-byte move table
  be<int32_t> action_state;    // +4: 0..5
  be<int32_t> mode;            // +8: 0..3
  be<int32_t> target_heading;  // +12: 16-bit angle units, 65536 a turn
  be<int32_t> turn_step;       // +16: heading units per frame
  be<int32_t> last_move;       // +20: 88 = none
  be<int32_t> last_group;      // +24: 88 = none
  be<int32_t> on_floor;        // +28: follows the platform surface while set
  be<int32_t> landed_hit;      // +32
  be<int32_t> was_hit;         // +36
  be<int32_t> attack_window;   // +40
  be<int32_t> word_44;         // +44: cleared by the reset
  be<float> reach_length;      // +48
  be<float> body_radius;       // +52
  be<float> overlap_radius;    // +56
  uint8_t unused_60[4];
  PushContestVec4 reach_offset;    // +64
  PushContestVec4 body_offset;     // +80
  PushContestVec4 overlap_offset;  // +96
  PushContestVec4 joint_base;      // +112: base position of the joints
  PushContestVec4 displacement;    // +128: gathered this frame, cleared once a frame
  PushContestVec4 previous_root;   // +144: root point of the previous frame
  PushContestVec4 push_direction;  // +160
  be<int32_t> braced;              // +176
  be<int32_t> word_180;            // +180
  be<int32_t> cpu_plan;            // +184: computer opponent's plan
  be<int32_t> cpu_countdown;       // +188
  be<int32_t> bouts_won;           // +192: bouts won in this match
  be<float> fall_height;           // +196: compared by the floor follow
  uint8_t unused_200[8];
};
static_assert(sizeof(PushContestPlayer) == 208);
static_assert(offsetof(PushContestPlayer, on_floor) == 28 &&
              offsetof(PushContestPlayer, attack_window) == 40);
static_assert(offsetof(PushContestPlayer, reach_length) == 48 &&
              offsetof(PushContestPlayer, reach_offset) == 64);
static_assert(offsetof(PushContestPlayer, joint_base) == 112 &&
              offsetof(PushContestPlayer, push_direction) == 160);
static_assert(offsetof(PushContestPlayer, braced) == 176 &&
              offsetof(PushContestPlayer, cpu_plan) == 184);
static_assert(offsetof(PushContestPlayer, bouts_won) == 192 &&
              offsetof(PushContestPlayer, fall_height) == 196);

// ---- State record ----

// States of the contest's machine (rows of the state table).
enum PushContestStateId : int32_t {
  kStateLoad = 0,
  kStateIntro = 1,
  kStateReady = 2,
  kStateBout = 3,
  kStateBoutResult = 4,
  kStateMatchResult = 5,
  kStateEnd = 6,
};
constexpr uint32_t kStateCount = 7;

constexpr uint32_t kHistoryLength = 8;

// The contest's record, one instance at 0x83CAF200; every handler and every
// per-frame routine of the contest receives its address in r3.
struct PushContestState {
  be<int32_t> running;       // +0: 1 while the contest runs
  be<int32_t> state;         // +4: current state 0..6
  be<int32_t> next_state;    // +8: state requested by a handler
  be<int32_t> bout_counter;  // +12
  be<int32_t> phase_frames;  // +16: frames of the current state
  be<int32_t> camera_mark;   // +20: `phase_frames` at which the ready camera changes
  be<int32_t> out;           // +24: 0 none, 1 player 0 out, 2 player 1 out
  be<int32_t> outcome_four;  // +28: the deciding contact outcome was code 4
  be<int32_t> intro_skip;    // +32: the next intro update only clears it
  be<int32_t> new_bout;      // +36: the ready state resets the bout fields
  uint8_t unused_40[8];
  be<int32_t> platform_enabled;  // +48
  uint8_t unused_52[12];
  PushContestVec4 platform_centre;  // +64: y is the platform height
  be<float> tilt_z;                 // +80: slope along z
  be<float> tilt_84;                // +84
  be<float> tilt_x;                 // +88: slope along x
  be<float> tilt_92;                // +92
  be<float> tilt_rate_z;            // +96
  be<float> tilt_rate_x;            // +100
  be<int32_t> platform_sound;       // +104
  be<float> sound_loudness;         // +108: loudness of the last platform sound
  be<int32_t> clock;                // +112: platform-sound hold-off
  be<float> heave_velocity;         // +116
  uint8_t unused_120[8];
  PushContestPlayer players[kPlayerCount];  // +128, +336
  PushContestVec4 camera_target;            // +544
  be<float> camera_params[3];               // +560, +564, +568
  be<int32_t> camera_words[3];              // +572 (bout), +576, +580 (intro)
  be<int32_t> camera_mode;                  // +584: 1 or 2, 0 after a reset
  be<float> camera_mode_param;              // +588
  be<int32_t> camera_focus;                 // +592: 0 none, i + 1 player i
  uint8_t unused_596[12];
  be<int32_t> fade_rate;   // +608: added to the level once a frame
  be<int32_t> fade_level;  // +612: 0..fade_max
  be<int32_t> fade_max;    // +616
  uint8_t unused_620[8];
  be<int32_t> stick_x[kPlayerCount];                    // +628
  be<int32_t> stick_y[kPlayerCount];                    // +636
  be<int32_t> x_history[kPlayerCount][kHistoryLength];  // +644
  be<int32_t> y_history[kPlayerCount][kHistoryLength];  // +708
};
static_assert(sizeof(PushContestState) == 772);
static_assert(offsetof(PushContestState, phase_frames) == 16 &&
              offsetof(PushContestState, new_bout) == 36);
static_assert(offsetof(PushContestState, platform_enabled) == 48 &&
              offsetof(PushContestState, platform_centre) == 64);
static_assert(offsetof(PushContestState, tilt_z) == 80 && offsetof(PushContestState, tilt_x) == 88);
static_assert(offsetof(PushContestState, tilt_rate_z) == 96 &&
              offsetof(PushContestState, clock) == 112 &&
              offsetof(PushContestState, heave_velocity) == 116);
static_assert(offsetof(PushContestState, players) == 128);
static_assert(offsetof(PushContestState, players) + sizeof(PushContestPlayer) +
                  offsetof(PushContestPlayer, bouts_won) ==
              528);
static_assert(offsetof(PushContestState, camera_target) == 544 &&
              offsetof(PushContestState, camera_words) == 572);
static_assert(offsetof(PushContestState, camera_mode) == 584 &&
              offsetof(PushContestState, camera_focus) == 592);
static_assert(offsetof(PushContestState, fade_rate) == 608 &&
              offsetof(PushContestState, fade_max) == 616);
static_assert(offsetof(PushContestState, stick_x) == 628 &&
              offsetof(PushContestState, stick_y) == 636);
static_assert(offsetof(PushContestState, x_history) == 644 &&
              offsetof(PushContestState, y_history) == 708);

constexpr uint32_t kPushContestState = 0x83CAF200;
inline uint32_t player_address(uint32_t i) {
  return kPushContestState + offsetof(PushContestState, players) + sizeof(PushContestPlayer) * i;
}
inline PushContestState& contest_state(uint8_t* base) {
  return guest::at<PushContestState>(base, kPushContestState);
}

// ---- State table ----

// One row per state: guest code addresses of {enter, update, exit}.
struct PushContestStateTable {
  be<uint32_t> enter;
  be<uint32_t> update;
  be<uint32_t> exit;
};
static_assert(sizeof(PushContestStateTable) == 12);
constexpr uint32_t kStateTable = 0x82AC1CC8;  // kStateCount rows

// ---- Guest words ----

constexpr uint32_t kMoveTable = 0x82AC0B38;  // 88 rows of 48 bytes
constexpr uint32_t kMoveCount = 88;

constexpr Global<uint8_t> kPauseByte{0x833B4C68};      // 1 holds the state machine
constexpr Global<uint8_t> kModeByte{0x833B8515};       // 1 suspends the states
constexpr Global<uint8_t> kPlatformShown{0x833B8514};  // 1 from the intro on
constexpr Global<be<uint32_t>> kMarkGate{0x833B7458};  // girl marks only while 0
constexpr Global<be<uint32_t>> kLauncherModeCopy{0x82BE4A90};

// Character records (152 bytes each) and the girl index of a character code.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kGirlIndexTable = 0x82BE4B58;  // u8 per code; 9 and up = no girl
constexpr uint32_t kGirlCount = 9;
// The game-state block's per-girl records and the byte the end marks.
constexpr uint32_t kGirlRecords = 0x83986D98;
constexpr uint32_t kGirlRecordSize = 312;
constexpr uint32_t kGirlContestMark = 5076;

// The scene camera player and the integer camera position the frame publishes.
constexpr uint32_t kCameraPlayer = 0x839BC0F0;
constexpr uint32_t kCameraVector = 0x839BC2B0;                 // vec4 (+448)
constexpr Global<be<uint32_t>> kCameraTracks{0x839BC490};      // 8 slots of 4144 bytes (+928)
constexpr Global<be<uint32_t>> kCameraTrackIndex{0x839BC4B8};  // current slot (+968)
constexpr uint32_t kCameraTrackCount = 8;
constexpr uint32_t kCameraTrackSize = 4144;
constexpr uint32_t kCameraTrackActive = 3620;  // word, non-zero while active
constexpr uint32_t kCameraTrackStop = 4132;    // word, -1 stops the slot
constexpr Global<be<int32_t>> kCameraIntX{0x833B87A0};
constexpr Global<be<int32_t>> kCameraIntY{0x833B4E0C};
constexpr Global<be<int32_t>> kCameraIntZ{0x833B8DE0};

// Image constants.
constexpr uint32_t kConstZero = 0x823E9434;           // c0
constexpr uint32_t kConstOne = 0x82063DE0;            // unit value
constexpr uint32_t kCameraScale = 0x823EB94C;         // camera vector to integers
constexpr uint32_t kCameraParamDefault = 0x820BD90C;  // +568 after a reset
constexpr uint32_t kStartMatrix = 0x82B77110;         // 64 bytes
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kMatrixCopy = 0x833B7460;

}  // namespace velra::game::push_contest
