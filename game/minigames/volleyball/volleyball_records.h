// Records of the volleyball players and ball shared by the AI task, the ball
// frame and the match flow: the global bytes, the volleyball fields of the
// four players' `CharacterState` records, the per-player and per-team AI
// records, the action tables of the game image and the ball record with the
// blocks beside it. Everything lives at fixed guest addresses for the whole
// game and runs on the guest main thread, so nothing is locked. Bytes no
// routine of the game's volleyball code uses are padding here; they keep what
// other code leaves in them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/main_loop/main_loop.h"
#include "guest.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::game::volleyball {

using guest::be;
using guest::Global;

constexpr uint32_t kPlayerCount = 4;
constexpr uint32_t kTeamCount = 2;
constexpr uint32_t kActionCount = 978;
constexpr uint16_t kNoAction = 0xFFFF;

// Three floats x, y (height), z (across the net).
struct VolleyVec3 {
  be<float> x, y, z;
};
static_assert(sizeof(VolleyVec3) == 12);

// ---- Global bytes and words ----

constexpr Global<uint8_t> kReplayMode{0x833B4C68};   // 1 while a rally is replayed
constexpr Global<uint8_t> kMatchPhase{0x833B745D};   // `match_phase`: 2 serve, 3 rally, 4 movement
constexpr Global<uint8_t> kPauseByte{0x833B74B1};    // 1 while game processing is paused
constexpr Global<be<float>> kFrameStep{0x833B84CC};  // `step`: frames per update
constexpr uint32_t kPlayerPresent = 0x833B8510;      // u8 per player
constexpr Global<uint8_t> kMatchModeFlag{0x8342D6CF};
constexpr Global<uint8_t> kPhaseFourTeam{0x8349E1F7};
constexpr Global<uint8_t> kBallSide{0x834A393E};  // team number of the ball's side
constexpr Global<uint8_t> kSideChangeFlag{0x834A393F};
constexpr uint32_t kPadSlotActive = 0x83426238;          // u32 per player
constexpr Global<be<uint32_t>> kReplayWord{0x83947E34};  // 1 in replay mode, else 0
constexpr Global<be<uint32_t>> kCurrentAiParams{0x83948828};
constexpr Global<be<uint32_t>> kAfterFrames{0x839525B4};  // `after_frames`
constexpr Global<uint8_t> kServingTeam{0x839528BA};
// The score block from 0x839528B4 (bytes): set wins by side +0/+1, points of
// team 0 and 1 +2/+3, point-won bytes +4/+5 (the points the rally adds), the
// serving side +6, points to win a set +8, the point cap +9, the rally's
// contact count +10 and the one-touch flag +16.
constexpr uint32_t kScoreBlock = 0x839528B4;
constexpr uint32_t kSetWins = kScoreBlock + 0;      // u8 per side, saturating at 99
constexpr uint32_t kScores = kScoreBlock + 2;       // u8 per team
constexpr uint32_t kPointWon = kScoreBlock + 4;     // u8 per team
constexpr Global<int8_t> kTargetScore{0x839528BC};  // 7 at set-up
constexpr Global<int8_t> kScoreCap{0x839528BD};     // 10 at set-up
constexpr Global<uint8_t> kRallyContacts{0x839528BE};
constexpr Global<uint8_t> kOneTouch{0x839528C4};
static_assert(kServingTeam.address == kScoreBlock + 6 && kTargetScore.address == kScoreBlock + 8);
static_assert(kRallyContacts.address == kScoreBlock + 10 && kOneTouch.address == kScoreBlock + 16);
constexpr Global<be<uint32_t>> kSideWord{0x839528C0};
constexpr Global<be<int32_t>> kPhaseFrames{0x839528E4};
// Prize words of team t at 0x839528EC + 8 t: +0 bonus total, +4 match prize.
constexpr uint32_t kPrizeWords = 0x839528EC;
inline uint32_t bonus_total_address(uint32_t t) { return kPrizeWords + 8 * t; }
inline uint32_t match_prize_address(uint32_t t) { return kPrizeWords + 8 * t + 4; }
constexpr Global<uint8_t> kReactionKind{0x8342D6CE};  // 0 none, 1 to 3 a post-point reaction
// The online-play word (non-zero in an online match) belongs to the minigame session.
using minigame::kOnlineMode;
constexpr Global<uint8_t> kTimingBuilt{0x839472DC};  // non-zero keeps the timing table as it is

// Float constants of the game image that the AI and ball code share: the
// neutral value written at resets and tested against, the unit value, and
// the gravity factor of the flight model's height formula.
constexpr uint32_t kNeutralFloat = kConstZero;  // 0x823E9434
constexpr uint32_t kUnitFloat = kConstOne;      // 0x82063DE0
constexpr uint32_t kGravityFactor = 0x820BD90C;
// Reach limits of the AI's reach classes: the reach height, which is also the
// radius of class 0, and the near and middle distance limits of classes 1, 2.
constexpr uint32_t kReachHeight = 0x82200B40;  // H
constexpr uint32_t kNearReach = 0x821CD6DC;    // D1
constexpr uint32_t kMiddleReach = 0x821CD7A8;  // D2

// Frame marks of a motion, left by the motion scan of the character code.
constexpr uint32_t kMotionMarks[4] = {0x8342D1EC, 0x8342D1F0, 0x8342D1F4, 0x8342D1F8};

// ---- Players ----

// The volleyball fields of a player's 152-byte character record.
struct CharacterState {
  uint8_t control;  // +0: 0 pad-driven, else computer player
  uint8_t code;     // +1: character code
  uint8_t unused_2;
  uint8_t motion_slot;  // +3
  uint8_t model_slot;   // +4
  uint8_t unused_5[5];
  uint8_t reaction_actor;  // +10
  uint8_t placed;          // +11: 1 once put on its formation spot
  VolleyVec3 position;
  be<uint32_t> facing;         // +24: angle units, low 16 bits significant
  be<uint32_t> second_facing;  // +28
  uint8_t unused_32[12];
  be<float> action_44;  // +44, +48, +52: action fields the match flow writes
  be<float> action_48;
  be<uint16_t> action_52;  // pose key: second id of the motion
  uint8_t unused_54[2];
  uint8_t motion_live;  // +56
  uint8_t unused_57;
  uint8_t hand_side;       // +58: 1 joint 5, 0 joint 11
  uint8_t approach_block;  // +59: non-zero blocks the ball-approach turn
  uint8_t wait_done;       // +60: non-zero ends the receive sequence's wait
  uint8_t serve_ready;     // +61
  uint8_t action_state;    // +62: 0 to 7
  uint8_t unused_63;
  be<uint16_t> action;     // +64: current action
  be<uint16_t> queued;     // +66: action the match flow starts next
  uint8_t motion_started;  // +68
  uint8_t leave_to;        // +69: 2 makes a partner in state 5 leave the ball
  uint8_t stance;          // +70
  uint8_t motion_71;       // +71: 0 at a motion start
  uint8_t unused_72;
  uint8_t facing_locked;  // +73: non-zero keeps the facing
  uint8_t jump_allowed;   // +74: 2 and 3 allow a jump or the block decision
  uint8_t unused_75;
  uint8_t aim;  // +76
  uint8_t unused_77;
  be<uint16_t> aim_frames;  // +78
  VolleyVec3 aim_point;     // +80
  uint8_t contact_made;     // +92
  uint8_t unused_93[3];
  be<float> played;           // +96: frames of the current action played
  VolleyVec3 start_position;  // +100: position at the motion start
  be<uint32_t> start_facing;  // +112
  uint8_t unused_116[32];
  be<int32_t> ready_voice;  // +148: voice event of the next contact, -1 none
};
static_assert(sizeof(CharacterState) == 152);
static_assert(offsetof(CharacterState, position) == 12 && offsetof(CharacterState, facing) == 24);
static_assert(offsetof(CharacterState, action_44) == 44 &&
              offsetof(CharacterState, approach_block) == 59);
static_assert(offsetof(CharacterState, action_state) == 62 &&
              offsetof(CharacterState, action) == 64 && offsetof(CharacterState, queued) == 66);
static_assert(offsetof(CharacterState, leave_to) == 69 &&
              offsetof(CharacterState, facing_locked) == 73);
static_assert(offsetof(CharacterState, aim) == 76 && offsetof(CharacterState, aim_frames) == 78 &&
              offsetof(CharacterState, aim_point) == 80 && offsetof(CharacterState, played) == 96);
static_assert(offsetof(CharacterState, motion_slot) == 3 &&
              offsetof(CharacterState, reaction_actor) == 10 &&
              offsetof(CharacterState, second_facing) == 28);
static_assert(offsetof(CharacterState, motion_live) == 56 &&
              offsetof(CharacterState, hand_side) == 58 &&
              offsetof(CharacterState, serve_ready) == 61 &&
              offsetof(CharacterState, motion_started) == 68 &&
              offsetof(CharacterState, motion_71) == 71);
static_assert(offsetof(CharacterState, contact_made) == 92 &&
              offsetof(CharacterState, start_position) == 100 &&
              offsetof(CharacterState, start_facing) == 112 &&
              offsetof(CharacterState, ready_voice) == 148);

constexpr uint32_t kCharacterStates = 0x833B8520;
inline uint32_t character_address(uint32_t p) { return kCharacterStates + 152 * p; }
inline CharacterState& character(uint8_t* base, uint32_t p) {
  return guest::at<CharacterState>(base, character_address(p));
}

struct VolleyPlayerRecord {
  be<uint32_t> character;   // +0: its `CharacterState`
  be<float> committed;      // +4
  uint8_t may_play;         // +8
  uint8_t aim_given;        // +9
  be<uint16_t> delay10;     // `delay10`
  be<uint16_t> delay12;     // `delay12`
  be<uint16_t> blend14;     // `blend14`
  be<float> partner_gauge;  // +16
  be<float> chase_gauge;    // +20
  be<float> chase_copy;     // +24
  uint8_t sector;           // +28: 0 to 7
  uint8_t band;             // +29: 0 to 4
  uint8_t reach;            // +30: 0 to 3
  uint8_t rank;             // +31: 0 none
  uint8_t receive_class;    // +32: 255 none
  uint8_t unused_33[3];
  be<float> plan_36;
  VolleyVec3 window;  // +40: contact window of the committed plan
  be<float> plan_52;
  uint8_t stage;    // +56
  uint8_t decided;  // +57
  uint8_t unused_58;
  uint8_t stage59;       // +59
  be<uint32_t> role;     // +60
  uint8_t receive_done;  // +64
  uint8_t unused_65[3];
  be<uint32_t> receive_state;   // +68: 0 to 4
  be<uint32_t> receive_frames;  // +72
  VolleyVec3 target;            // +76: contact target point
  be<float> target_time;        // +88: T
};
static_assert(sizeof(VolleyPlayerRecord) == 92);
static_assert(offsetof(VolleyPlayerRecord, delay10) == 10 &&
              offsetof(VolleyPlayerRecord, blend14) == 14 &&
              offsetof(VolleyPlayerRecord, chase_copy) == 24);
static_assert(offsetof(VolleyPlayerRecord, sector) == 28 &&
              offsetof(VolleyPlayerRecord, receive_class) == 32);
static_assert(offsetof(VolleyPlayerRecord, window) == 40 &&
              offsetof(VolleyPlayerRecord, stage) == 56 &&
              offsetof(VolleyPlayerRecord, role) == 60);
static_assert(offsetof(VolleyPlayerRecord, receive_state) == 68 &&
              offsetof(VolleyPlayerRecord, target) == 76 &&
              offsetof(VolleyPlayerRecord, target_time) == 88);
constexpr uint32_t kPlayerRecords = 0x839525C8;
inline VolleyPlayerRecord& player_record(uint8_t* base, uint32_t p) {
  return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + sizeof(VolleyPlayerRecord) * p);
}

struct VolleyAiScript {
  be<uint32_t> position;            // +0: next instruction
  be<uint32_t> opcode;              // +4: last recording instruction
  be<uint32_t> wait_mode;           // +8: 0 to 4
  be<float> frames_left;            // +12
  be<uint32_t> angle;               // +16
  be<uint32_t> target_facing;       // +20
  be<uint16_t> chosen;              // +24
  be<uint16_t> alternative;         // +26
  be<uint16_t> second_alternative;  // +28
  be<uint16_t> turning;             // +30
  be<uint16_t> turn_frames;         // +32
  uint8_t yield;                    // +34: the instruction at the position is in progress
  uint8_t spare;                    // +35
  uint8_t reach_found;              // +36
  uint8_t unused_37[3];
  VolleyVec3 aim_point;     // +40
  be<uint16_t> aim_frames;  // +52
  uint8_t unused_54[2];
};
static_assert(sizeof(VolleyAiScript) == 56);
static_assert(offsetof(VolleyAiScript, chosen) == 24 && offsetof(VolleyAiScript, yield) == 34);
static_assert(offsetof(VolleyAiScript, aim_point) == 40 &&
              offsetof(VolleyAiScript, aim_frames) == 52);
constexpr uint32_t kAiScripts = 0x83947E78;
constexpr uint32_t kAiScriptTable = 0x82B1A068;  // `VolleyAiScriptTable`
inline VolleyAiScript& ai_script(uint8_t* base, uint32_t p) {
  return guest::at<VolleyAiScript>(base, kAiScripts + sizeof(VolleyAiScript) * p);
}

// Starts AI script n for player p: its position becomes word n of the script table.
inline void start_ai_script(uint8_t* base, uint32_t p, uint32_t n) {
  ai_script(base, p).position = guest::load_u32(base, kAiScriptTable + 4 * n);
}

struct VolleyMovePlan {
  VolleyVec3 direction;          // +0: unit direction of the walk
  VolleyVec3 walk_target;        // +12
  be<uint32_t> walking;          // +24
  be<uint32_t> walking_copy;     // +28
  be<float> spare_32;            // +32: neutral at set-up
  be<float> chase_threshold;     // +36
  be<uint16_t> chase_countdown;  // +40
  be<uint16_t> spare_42;
  uint8_t mode;              // +44: 0xFF idle
  uint8_t reply_kind;        // +45
  uint8_t positioning_kind;  // +46
  uint8_t params;            // +47: index of the AI parameter set
  uint8_t spare_48;
  uint8_t spare_49;
  uint8_t moving;           // +50
  uint8_t cover;            // +51
  uint8_t slot_request;     // +52: 0xFF none
  uint8_t pending_request;  // +53: 0xFF none
  uint8_t slot_bits;        // +54
  uint8_t slot;             // +55
  be<int16_t> planned;      // +56
  uint8_t unused_58[2];
  be<int32_t> reaction_delay;  // +60
  be<int32_t> second_delay;    // +64
  be<uint32_t> spare_68;
  be<float> walk_start;  // +72
  be<float> walk_stop;   // +76
};
static_assert(sizeof(VolleyMovePlan) == 80);
static_assert(offsetof(VolleyMovePlan, walking) == 24 &&
              offsetof(VolleyMovePlan, chase_countdown) == 40);
static_assert(offsetof(VolleyMovePlan, mode) == 44 && offsetof(VolleyMovePlan, params) == 47 &&
              offsetof(VolleyMovePlan, slot_request) == 52);
static_assert(offsetof(VolleyMovePlan, planned) == 56 &&
              offsetof(VolleyMovePlan, reaction_delay) == 60 &&
              offsetof(VolleyMovePlan, walk_start) == 72);
constexpr uint32_t kMovePlans = 0x83947C70;

struct VolleyMoveTarget {
  VolleyVec3 move;     // +0
  VolleyVec3 second;   // +12
  VolleyVec3 from;     // +24: player position when computed
  VolleyVec3 contact;  // +36: contact point, then the stand position
  uint8_t unused_48[12];
  be<uint32_t> facing;    // +60
  be<int32_t> turn_step;  // +64: facing step per frame of a turn motion
  be<float> plan_68;      // +68
};
static_assert(sizeof(VolleyMoveTarget) == 72);
static_assert(offsetof(VolleyMoveTarget, contact) == 36 &&
              offsetof(VolleyMoveTarget, facing) == 60);
static_assert(offsetof(VolleyMoveTarget, turn_step) == 64);
constexpr uint32_t kMoveTargets = 0x83952B10;

// ---- Teams ----

struct VolleyTeamRecord {
  uint8_t pad_member;      // +0: non-zero when one player of the side is pad-driven
  uint8_t touches;         // +1: 0 to 3
  uint8_t server;          // +2
  uint8_t taker;           // +3: 0xFF none
  uint8_t target_chooser;  // +4: player nearer the ball's target point
  uint8_t ball_chooser;    // +5: player nearer the ball
  uint8_t receiver;        // +6
  uint8_t action_flag;     // +7: 1 while a player of the team is in action state 2 to 4
  uint8_t request;         // +8: 2 = team tactic in force
  uint8_t direction;       // +9
  uint8_t unused_10[2];
  be<int32_t> court_angle;  // +12
};
static_assert(sizeof(VolleyTeamRecord) == 16);
static_assert(offsetof(VolleyTeamRecord, target_chooser) == 4 &&
              offsetof(VolleyTeamRecord, receiver) == 6 &&
              offsetof(VolleyTeamRecord, action_flag) == 7);
static_assert(offsetof(VolleyTeamRecord, request) == 8 &&
              offsetof(VolleyTeamRecord, court_angle) == 12);
constexpr uint32_t kTeamRecords = 0x839528FC;
// The record of the team of player or team index t (only bit 0 counts).
inline VolleyTeamRecord& team_record(uint8_t* base, uint32_t t) {
  return guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * (t & 1));
}

struct VolleyTacticLeg {
  be<uint32_t> active;
  be<uint32_t> phase;
  be<float> elapsed;
  be<float> budget;
  be<float> target[4];
};
static_assert(sizeof(VolleyTacticLeg) == 32);

struct VolleyTeamTactic {
  be<uint32_t> active;  // +0
  be<uint32_t> builds;  // +4
  uint8_t planned;      // +8: 255 at a request
  uint8_t unused_9[3];
  be<float> first_time;    // +12
  VolleyTacticLeg first;   // +16: the planned player's partner
  VolleyTacticLeg second;  // +48: the planned player
};
static_assert(sizeof(VolleyTeamTactic) == 80);
static_assert(offsetof(VolleyTeamTactic, first) == 16 && offsetof(VolleyTeamTactic, second) == 48);
constexpr uint32_t kTeamTactic = 0x839487D8;
inline VolleyTeamTactic& team_tactic(uint8_t* base) {
  return guest::at<VolleyTeamTactic>(base, kTeamTactic);
}

// ---- Smaller per-player and shared blocks ----

struct VolleyPlayerClock {
  uint8_t state;  // last action state
  uint8_t unused_1[3];
  be<uint32_t> state_frames;   // `state_frames`
  be<uint16_t> action;         // last current action
  be<uint16_t> motion_frames;  // `motion_frames`
};
static_assert(sizeof(VolleyPlayerClock) == 12);

struct VolleyStateClock {
  uint8_t side;  // copy of the ball side byte
  uint8_t unused_1[3];
  be<uint32_t> side_frames;  // frames since the ball changed sides
  VolleyPlayerClock players[kPlayerCount];
};
static_assert(sizeof(VolleyStateClock) == 56);
static_assert(offsetof(VolleyStateClock, players) == 8);
constexpr uint32_t kStateClock = 0x83947DB0;

struct VolleyActionRequest {
  uint8_t code;  // 0 to 8
  uint8_t unused_1;
  be<uint16_t> frames;  // 0xFFFF stops the count
  uint8_t unused_4[12];
};
static_assert(sizeof(VolleyActionRequest) == 16);
constexpr uint32_t kActionRequests = 0x83947DE8;

struct VolleySituation {
  uint8_t code;        // 0 to 12
  uint8_t frame_code;  // code at the start of the frame's update
  uint8_t last_code;   // code before the last change
  uint8_t unused_3;
  be<float> time;      // sum of frame steps in the situation
  be<int32_t> frames;  // whole frames (0 on the first)
};
static_assert(sizeof(VolleySituation) == 12);
constexpr uint32_t kSituation = 0x83947E28;

struct VolleyReachChoice {
  be<int32_t> base_frame;  // whole flight frames - 1
  be<int32_t> index;       // trajectory index of the contact point
  be<int32_t> rank;
  uint8_t sector;
  uint8_t band;
  uint8_t reach;
  uint8_t unused_15;
};
static_assert(sizeof(VolleyReachChoice) == 16);
constexpr uint32_t kReachChoices = 0x83947E38;

// The answer of a player's reach test, in a record its caller supplies.
struct VolleyReachResult {
  be<float> available;            // +0: frames until the ball is at the point, plus the unit
  be<float> spare;                // +4: available minus needed
  be<float> walk;                 // +8
  be<float> fixed;                // +12: approach action's first phase plus the allowance
  be<uint16_t> action;            // +16: 532
  be<uint16_t> direction_action;  // +18
  be<uint16_t> approach;          // +20: 540 or 541
  uint8_t unused_22[2];
  VolleyVec3 point;   // +24
  be<uint32_t> kind;  // +36: 3 initial, 2 team tactic, 1 deep point, 0 otherwise
};
static_assert(sizeof(VolleyReachResult) == 40);
static_assert(offsetof(VolleyReachResult, action) == 16 &&
              offsetof(VolleyReachResult, approach) == 20 &&
              offsetof(VolleyReachResult, point) == 24 && offsetof(VolleyReachResult, kind) == 36);

struct VolleyReplayQueue {
  be<uint32_t> next;      // +0: next 8-byte command; the list ends with 0x0000FFFF
  be<int32_t> current;    // +4: -1 none
  be<int32_t> requested;  // +8: -1 none
  be<uint32_t> last;      // +12
  be<uint32_t> operand;   // +16
  be<uint16_t> stop;      // +20
  be<int16_t> wait;       // +22
};
static_assert(sizeof(VolleyReplayQueue) == 24);
constexpr uint32_t kReplayQueues = 0x83948830;
constexpr uint32_t kRecordedLists = 0x82B1C518;  // word per player
constexpr uint32_t kRecordedListEnd = 0x0000FFFF;

struct VolleyInputEntry {
  be<uint32_t> duration;  // frames; 999 = end mark
  be<uint32_t> held;
  be<uint32_t> press;
};
static_assert(sizeof(VolleyInputEntry) == 12);
constexpr uint32_t kHistoryEnd = 999;
constexpr uint32_t kHistoryLength = 16;

struct VolleyPlayerSlots {
  VolleyInputEntry entries[kHistoryLength];
  be<uint32_t> newest;       // +192: 0 to 15
  be<uint32_t> latest_held;  // +196
};
static_assert(sizeof(VolleyPlayerSlots) == 200);
constexpr uint32_t kPlayerSlots = 0x83948890;

// An empty history: every entry an end mark (duration 999, nothing held or
// pressed), the newest entry 0. The last held word is left as it is.
inline void clear_history(VolleyPlayerSlots& slots) {
  for (VolleyInputEntry& e : slots.entries) {
    e.duration = kHistoryEnd;
    e.held = 0;
    e.press = 0;
  }
  slots.newest = 0;
}

struct VolleyPendingAction {
  be<int32_t> kind;  // -1 none, 0 action request, 1 team request byte, 2 routine
  be<uint32_t> argument;
  be<uint32_t> routine;  // guest address for kind 2
  be<uint32_t> mode;     // 1 fire on release, 0 fire on hold
  be<uint32_t> mask;     // 0 inactive
  be<uint32_t> frames;
};
static_assert(sizeof(VolleyPendingAction) == 24);
constexpr uint32_t kPendingActions = 0x83948BB0;

constexpr uint32_t kPositionSnapshots = 0x8394E7C0;  // `VolleyPositionSnapshot`: VolleyVec3 each

struct VolleyServeBlock {
  uint8_t unused_0[8];
  uint8_t variant_queued;  // +8
  uint8_t unused_9;
  uint8_t variant;  // +10
  uint8_t unused_11;
  be<float> set_timer;    // +12: `set_timer`
  uint8_t script_lock;    // +16
  uint8_t power_decided;  // +17
  uint8_t unused_18[2];
};
static_assert(sizeof(VolleyServeBlock) == 20);
static_assert(offsetof(VolleyServeBlock, set_timer) == 12 &&
              offsetof(VolleyServeBlock, power_decided) == 17);
constexpr uint32_t kServeBlock = 0x8394E7F0;
// The serve code's stage byte is `variant_queued` (+8): 1 once the serve is
// prepared, 2 when it is struck, 3 after the rally took it over. Words +0 and
// +4 are a level and its rate that serve preparation steps.
constexpr uint32_t kServeLevel = kServeBlock + 0;  // f32
constexpr uint32_t kServeRate = kServeBlock + 4;   // f32
static_assert(offsetof(VolleyServeBlock, variant_queued) == 8);
constexpr Global<uint8_t> kServeChoice{0x8394E7FB};  // serve block +11: choice 0 to 4
static_assert(0x8394E7FB == kServeBlock + 11);

// The ball's replay record.
struct VolleyReplayRecord {
  be<uint32_t> list;      // +0
  be<int32_t> requested;  // +4
  be<int32_t> current;    // +8
  be<int32_t> last;       // +12
  be<uint16_t> stop;      // +16
  uint8_t unused_18[2];
  be<float> time;  // +20
};
static_assert(sizeof(VolleyReplayRecord) == 24);
constexpr uint32_t kReplayRecord = 0x8395259C;
constexpr uint32_t kBallReplayList = 0x82AED2E8;  // image word: the ball's recorded list

// ---- Action tables ----

// One entry of the game image's action table (978 entries).
struct VolleyActionTable {
  uint8_t unused_0;
  uint8_t action_class;  // +1
  uint8_t unused_2[2];
  be<uint16_t> motion;       // +4: motions from 0x2000 get timing
  be<uint16_t> next;         // +6: 0xFFFF none
  VolleyVec3 contact;        // +8
  be<uint32_t> wait_mode;    // +20
  be<int32_t> hand_flag;     // +24: -1
  be<uint16_t> ball_action;  // +28: 255 none
  be<uint16_t> ball_word;    // +30
};
static_assert(sizeof(VolleyActionTable) == 32);
static_assert(offsetof(VolleyActionTable, motion) == 4 &&
              offsetof(VolleyActionTable, wait_mode) == 20);
static_assert(offsetof(VolleyActionTable, hand_flag) == 24 &&
              offsetof(VolleyActionTable, ball_action) == 28 &&
              offsetof(VolleyActionTable, ball_word) == 30);
constexpr uint32_t kActionTable = 0x82B11F68;  // `VolleyActionTable`
constexpr uint16_t kTimedMotion = 0x2000;

// One entry of `VolleyActionTiming`, built from the action's motion.
struct VolleyActionTiming {
  be<uint16_t> contact_frames;  // +0: start to contact
  be<uint16_t> contact_mark;    // +2
  be<uint16_t> third_mark;      // +4
  be<uint16_t> fixed_length;    // +6: length - 1 when non-zero
  VolleyVec3 contact;           // +8
  be<uint32_t> wait_mode;       // +20
};
static_assert(sizeof(VolleyActionTiming) == 24);
constexpr uint32_t kActionTiming = 0x83948C10;

// One option of the game image's fixed-height action table: a contact
// height, a window of horizontal distances and the action for each quarter
// around the player (the first also stands for the option in the checks).
struct VolleyHeightOption {
  be<float> height;        // +0
  be<float> min_distance;  // +4
  be<float> max_distance;  // +8
  uint8_t unused_12[4];
  be<uint16_t> actions[4];  // +16: by quarter
};
static_assert(sizeof(VolleyHeightOption) == 24);
static_assert(offsetof(VolleyHeightOption, max_distance) == 8 &&
              offsetof(VolleyHeightOption, actions) == 16);
constexpr uint32_t kHeightOptions = 0x82B1D798;
constexpr uint32_t kHeightOptionCount = 4;

// One 148-byte AI parameter set of the game image.
struct VolleyAiParams {
  be<int16_t> delays[8][2];  // {base, range} by situation
  be<uint32_t> block_weights[5];
  uint8_t unused_52[4];
  be<uint32_t> serve_weights[3][5];  // by serve variant
  be<uint32_t> script_weights[3];
  uint8_t percentages[12];
  be<float> stop_radius;
  be<float> path_distance;
};
static_assert(sizeof(VolleyAiParams) == 148);
static_assert(offsetof(VolleyAiParams, block_weights) == 32 &&
              offsetof(VolleyAiParams, serve_weights) == 56);
static_assert(offsetof(VolleyAiParams, script_weights) == 116 &&
              offsetof(VolleyAiParams, percentages) == 128 &&
              offsetof(VolleyAiParams, stop_radius) == 140);
constexpr uint32_t kAiParamSets = 0x82B1CD58;

// The per-girl volleyball record of the game image; a player's girl index is
// the byte of the girl map at its character code.
struct GirlVolleyRecord {
  be<int16_t> group;         // +0: row group of the girl's weight and speed tables
  uint8_t unused_2[2];       //
  be<float> distance_limit;  // +4: compared with the ball's distance from the net
  uint8_t unused_8[8];
};
static_assert(sizeof(GirlVolleyRecord) == 16);
static_assert(offsetof(GirlVolleyRecord, distance_limit) == 4);
constexpr uint32_t kGirlVolleyRecords = 0x82AE3238;
constexpr uint32_t kGirlMap = 0x82BE4B58;  // u8 girl index by character code
inline const GirlVolleyRecord& girl_record(uint8_t* base, uint32_t p) {
  const uint8_t girl = guest::load_u8(base, kGirlMap + character(base, p).code);
  return guest::at<GirlVolleyRecord>(base, kGirlVolleyRecords + 16u * girl);
}
// Player p's girl index, 0 to 8.
inline uint8_t girl_index(uint8_t* base, uint32_t p) {
  return guest::load_u8(base, kGirlMap + character(base, p).code);
}

// ---- Ball ----

constexpr uint32_t kTrajectoryLength = 600;

struct VolleyBallState {
  VolleyVec3 pos;              // +0x00: `pos`
  VolleyVec3 previous;         // +0x0C
  VolleyVec3 target;           // +0x18: `target`
  VolleyVec3 commit_target;    // +0x24
  VolleyVec3 plan_contact;     // +0x30
  VolleyVec3 origin;           // +0x3C: flight origin
  VolleyVec3 flight_velocity;  // +0x48: per unit of flight time
  VolleyVec3 velocity;         // +0x54: measured per frame
  be<int32_t> spin[3];         // +0x60
  be<int32_t> spin_rate[3];    // +0x6C
  uint8_t unused_120[4];
  VolleyVec3 trajectory[kTrajectoryLength];  // +0x7C
  be<uint32_t> path;                         // +0x1C9C
  be<int32_t> path_angle;                    // +0x1CA0
  be<float> path_position;                   // +0x1CA4
  be<float> path_length;                     // +0x1CA8
  be<float> launch_speed;                    // +0x1CAC
  be<float> speed;                           // +0x1CB0
  be<float> previous_speed;                  // +0x1CB4
  be<float> gravity;                         // +0x1CB8
  be<float> damping;                         // +0x1CBC
  be<float> spin_damping;                    // +0x1CC0
  be<float> ball_t;                          // +0x1CC4: `ball_t`
  be<int32_t> whole_frames;                  // +0x1CC8
  be<int16_t> trajectory_count;              // +0x1CCC: 0 to 600
  be<uint16_t> contact_action;               // +0x1CCE
  uint8_t pending_code;                      // +0x1CD0: 0xFF none
  uint8_t contact_code;                      // +0x1CD1
  uint8_t ball_state;                        // +0x1CD2: `ball_state` 1 to 8
  uint8_t rally_mode;                        // +0x1CD3
  uint8_t contact_state;                     // +0x1CD4
  uint8_t contact_player;                    // +0x1CD5
  uint8_t contact_flag;                      // +0x1CD6
  uint8_t crossing_class;                    // +0x1CD7
  be<float> contact_argument;                // +0x1CD8
  be<float> planned_T;                       // +0x1CDC: `planned_T`
  be<uint16_t> pending_action;               // +0x1CE0
  uint8_t pending_state;                     // +0x1CE2
  uint8_t pending_player;                    // +0x1CE3
  be<float> pending_argument;                // +0x1CE4
  be<uint16_t> path_number;                  // +0x1CE8
  uint8_t unused_7402[2];
  uint8_t serve_mark;     // +0x1CEC
  uint8_t relative_path;  // +0x1CED
  uint8_t unused_7406[2];
  VolleyVec3 path_point;  // +0x1CF0
  uint8_t unused_7420[4];
  uint8_t tape_receiver;  // +0x1D00
  uint8_t unused_7425[3];
};
static_assert(sizeof(VolleyBallState) == 7428);
static_assert(offsetof(VolleyBallState, origin) == 0x3C &&
              offsetof(VolleyBallState, flight_velocity) == 0x48 &&
              offsetof(VolleyBallState, velocity) == 0x54);
static_assert(offsetof(VolleyBallState, spin_rate) == 0x6C &&
              offsetof(VolleyBallState, trajectory) == 124);
static_assert(offsetof(VolleyBallState, path) == 7324 &&
              offsetof(VolleyBallState, launch_speed) == 0x1CAC &&
              offsetof(VolleyBallState, speed) == 0x1CB0);
static_assert(offsetof(VolleyBallState, gravity) == 0x1CB8 &&
              offsetof(VolleyBallState, damping) == 0x1CBC &&
              offsetof(VolleyBallState, ball_t) == 0x1CC4 &&
              offsetof(VolleyBallState, whole_frames) == 0x1CC8);
static_assert(offsetof(VolleyBallState, trajectory_count) == 7372 &&
              offsetof(VolleyBallState, pending_code) == 7376 &&
              offsetof(VolleyBallState, ball_state) == 0x1CD2 &&
              offsetof(VolleyBallState, contact_player) == 0x1CD5 &&
              offsetof(VolleyBallState, crossing_class) == 0x1CD7);
static_assert(offsetof(VolleyBallState, contact_argument) == 0x1CD8 &&
              offsetof(VolleyBallState, planned_T) == 7388 &&
              offsetof(VolleyBallState, pending_action) == 7392 &&
              offsetof(VolleyBallState, pending_argument) == 7396);
static_assert(offsetof(VolleyBallState, path_number) == 7400 &&
              offsetof(VolleyBallState, serve_mark) == 7404 &&
              offsetof(VolleyBallState, path_point) == 7408 &&
              offsetof(VolleyBallState, tape_receiver) == 7424);

constexpr uint32_t kBallState = 0x8394E878;
constexpr uint32_t kBallSnapshot = 0x83950898;  // `VolleyBallSnapshot`: the previous frame's copy
inline VolleyBallState& ball(uint8_t* base) { return guest::at<VolleyBallState>(base, kBallState); }
inline uint32_t ball_field(size_t offset) { return kBallState + static_cast<uint32_t>(offset); }

// The attack record behind the ball record.
struct VolleyAttackRecord {
  be<float> plan[5];  // +0: copy of the attacker's `VolleyPlayerRecord` +36 to +52
  uint8_t stage;      // +20: copies of its +56, +57, +58
  uint8_t decided;
  uint8_t byte_22;
  uint8_t attacker;      // +23: player of the last shot plan commit
  int8_t jump_kind;      // +24
  uint8_t block_timing;  // +25
  uint8_t unused_26[2];
  be<int32_t> list_selector;  // +28
};
static_assert(sizeof(VolleyAttackRecord) == 32);
static_assert(offsetof(VolleyAttackRecord, stage) == 20 &&
              offsetof(VolleyAttackRecord, attacker) == 23);
constexpr uint32_t kAttackRecord = kBallState + sizeof(VolleyBallState);
static_assert(kAttackRecord == 0x8395057C);

constexpr uint32_t kReachMap = 0x839505A0;  // u8 per trajectory point
constexpr Global<be<uint32_t>> kLaunchFlag{0x8394882C};
constexpr uint32_t kLaunchVector = 0x8394E804;  // `VolleyLaunchVector`: four floats

// A player's last skill roll.
struct SkillRollRecord {
  be<uint16_t> motion;      // +0
  be<int16_t> base_chance;  // +2
  be<int16_t> roll;         // +4: 1 to 100
};
static_assert(sizeof(SkillRollRecord) == 6);
constexpr uint32_t kSkillRolls = 0x839529BC;

struct VolleyContactHistory {
  uint8_t player;
  uint8_t action;  // contact kind
  uint8_t byte_2;
  uint8_t byte_3;
  uint8_t flag;  // +4
  uint8_t unused_5[3];
  be<float> ball_t;
  SkillRollRecord roll;  // +12: the player's last skill roll
  uint8_t unused_18[2];
};
static_assert(sizeof(VolleyContactHistory) == 20);
static_assert(offsetof(VolleyContactHistory, flag) == 4 &&
              offsetof(VolleyContactHistory, roll) == 12);
constexpr uint32_t kContactHistory = 0x839507F8;  // eight records
constexpr Global<uint8_t> kContactHistoryIndex{0x8342D1FB};
constexpr uint32_t kContactHistoryFlag = 4;  // u8 at +4 of a record
constexpr uint8_t kEmptyContact = 0xFF;      // `action` of an empty record

constexpr uint32_t kPathTable = 0x82B11A58;
constexpr uint32_t kSceneObject = 0x82E2DB50;  // ground height at its method table + 44

// Height of the scene ground at (x, z): the scene object's method at +44 of its
// table, asked with the clearance constant at 0x82064494 and r6 = 0.
inline float scene_ground_height(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.r6 = 0;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = guest::load_f32(base, 0x82064494);
  guest::call_virtual(ctx, base, kSceneObject, 44 / 4);
  return static_cast<float>(ctx.f1);
}
constexpr uint32_t kNetContact = 0x82E2DA60;
constexpr uint32_t kSceneRoutineWords = 0x82E2DBC0;  // two routine words of the scene object
// What a net touch publishes in that record: K0 at +0x28, the ball velocity
// before the touch at +0x40 and the crossing point (x, y, z, K0) at +0x50.
constexpr uint32_t kNetContactTime = kNetContact + 0x28;
constexpr uint32_t kNetContactVelocity = kNetContact + 0x40;
constexpr uint32_t kNetContactPoint = kNetContact + 0x50;

// ---- Match ----

// Match-level words. The phase-switch flag, the phase countdown, the view-mode
// and pause bytes, the online-play word and the side byte are named above
// (kMatchModeFlag, kPhaseFrames, kReplayMode, kPauseByte, kOnlineMode,
// kPhaseFourTeam).
constexpr Global<uint8_t> kTaskActive{0x839528D8};              // `task_active`
constexpr Global<be<int32_t>> kCurrentPhase{0x839528DC};        // `current_phase`: 0 to 7
constexpr Global<be<int32_t>> kRequestedPhase{0x839528E0};      // `requested_phase`
constexpr Global<be<uint32_t>> kMatchFrameCounter{0x839525C0};  // `match_frame_counter`
constexpr uint32_t kTaskPauseRecord = 0x83952898;  // 24 task marks, then the saved pause byte
constexpr uint32_t kPhaseCount = 8;
constexpr uint32_t kPhaseTable = 0x82AE4A10;   // {enter, per-frame, leave} per phase
constexpr uint32_t kResultTable = 0x82AE4974;  // {enter, per-frame, leave} per result kind

// The score block and the prize words are named with the serving-team byte above.
static_assert(kSideWord.address == kScoreBlock + 12);

// Intro, reaction and result words.
constexpr Global<be<uint32_t>> kStepFrames{0x839528C8};  // `step_frames`
constexpr Global<be<uint32_t>> kIntroStep{0x839528CC};   // running intro step entry
constexpr Global<uint8_t> kIntroStepType{0x833B8516};
constexpr uint32_t kIntroSideFlags = 0x8394E874;  // 4 x u8
constexpr Global<be<uint32_t>> kSpeaker{0x83952DC0};
constexpr Global<uint8_t> kReactingPlayer{0x8346B393};  // 0xFF none
constexpr uint32_t kReactionFlags = 0x839528D4;         // 4 x u8
constexpr Global<be<uint32_t>> kResultKind{0x839528D0};
constexpr Global<be<uint32_t>> kResultSequence{0x8395291C};
constexpr Global<be<uint32_t>> kResultsStep{0x8395059C};       // `results_step`
constexpr Global<be<uint32_t>> kResultsCountdown{0x8341F984};  // `results_countdown`
constexpr Global<be<uint32_t>> kResultsFrames{0x839525BC};     // `results_frames`
constexpr uint32_t kResultReactionFlags = 0x839525C4;          // u8 at +t and +2+t
constexpr Global<uint8_t> kResultReactionStep{0x8349E0F6};
constexpr Global<be<uint32_t>> kRallyFrames{0x839528E8};
constexpr uint32_t kRallyBytes = 0x83952DC4;  // u8 0xFF, u8 0, u16 0 at resets
// The game time scale that slow motion drives and the scale it starts from are
// the game flow's kSpeedModifier and kAppliedModifier.

struct IntroSpeechState {
  be<uint32_t> reset_mark;         // +0
  be<uint32_t> lines_done;         // +4: `lines_done`
  be<int32_t> second_speaker;      // +8: -1 none
  be<uint32_t> line_countdown;     // +12
  be<uint32_t> after_line_frames;  // +16
};
static_assert(sizeof(IntroSpeechState) == 20);
constexpr uint32_t kIntroSpeech = 0x83986BD8;

struct ReactionRecord {
  be<uint32_t> set_end_actor;  // +0: 0 to 3
  be<uint32_t> reacting;       // +4: copy of the reacting player
  be<uint32_t> reaction_done;  // +8
  be<uint32_t> set_end_ran;    // +12: the set-end reaction ran
};
static_assert(sizeof(ReactionRecord) == 16);
constexpr uint32_t kReactionRecord = 0x83986BC8;

// One of the four message lines.
struct VolleyHudMessage {
  char text[64];
  be<uint32_t> timer;       // +64: frames shown
  be<int32_t> x;            // +68
  be<int32_t> y;            // +72
  be<float> scale;          // +76
  be<float> opacity;        // +80
  be<uint32_t> name_label;  // +84
};
static_assert(sizeof(VolleyHudMessage) == 88);
static_assert(offsetof(VolleyHudMessage, timer) == 64 &&
              offsetof(VolleyHudMessage, name_label) == 84);
constexpr uint32_t kHudMessages = 0x83952738;

// The slow-motion ramp: the time scale runs from its start towards the end
// modifier over the duration.
struct SlowMotionRecord {
  uint8_t owner;  // +0: player, 0xFF none
  uint8_t active;
  be<int16_t> counter;   // +2: frames run
  be<int16_t> duration;  // +4
  uint8_t unused_6[2];
  be<float> modifier;      // +8: current time scale
  be<float> step;          // +12
  be<float> end_modifier;  // +16
};
static_assert(sizeof(SlowMotionRecord) == 20);
static_assert(offsetof(SlowMotionRecord, duration) == 4 &&
              offsetof(SlowMotionRecord, modifier) == 8 &&
              offsetof(SlowMotionRecord, end_modifier) == 16);
constexpr uint32_t kSlowMotion = 0x83952998;

// ---- Per-player records of the match ----

struct PlayerSnapshot {
  be<uint16_t> motion;    // +0
  be<uint16_t> pose_key;  // +2
  uint8_t action_state;   // +4
  uint8_t jump_step;      // +5: of the previous frame
};
static_assert(sizeof(PlayerSnapshot) == 6);
constexpr uint32_t kPlayerSnapshots = 0x83952920;

struct VoiceReactionRecord {
  uint8_t state;
  uint8_t called;
  uint8_t lead_used;
  uint8_t trail_used;
  be<uint32_t> delayed_voice;    // +4
  be<uint16_t> delayed_variant;  // +8
  uint8_t unused_10[2];
  be<int32_t> delay;      // +12
  be<int32_t> timer;      // +16
  be<int32_t> call_lock;  // +20
};
static_assert(sizeof(VoiceReactionRecord) == 24);
static_assert(offsetof(VoiceReactionRecord, delay) == 12 &&
              offsetof(VoiceReactionRecord, call_lock) == 20);
constexpr uint32_t kVoiceReactions = 0x83952938;
// A voice to say: its sound event (-1 none, -2 a call to the partner) and a
// value handed along with it.
struct VoiceChoice {
  be<uint32_t> event;
  be<uint16_t> value;
  uint8_t unused_6[2];
};
static_assert(sizeof(VoiceChoice) == 8);

constexpr uint32_t kBlockSideSpeeds = 0x839529AC;  // f32 per player
constexpr uint32_t kBlockStepIn = 0x839529D8;      // u32 per player

struct JumpScriptRecord {
  uint8_t active;
  uint8_t unused_1[3];
  VolleyVec3 target;        // +4
  be<uint16_t> motions[4];  // +16: start, take-off, air, landing
  be<float> flight_time;    // +24
  be<float> gravity;        // +28
  uint8_t unused_32[4];
};
static_assert(sizeof(JumpScriptRecord) == 36);
static_assert(offsetof(JumpScriptRecord, motions) == 16 &&
              offsetof(JumpScriptRecord, gravity) == 28);
constexpr uint32_t kJumpScripts = 0x839529E8;

struct JumpFlightRecord {
  uint8_t active;
  uint8_t phase;  // +1: 1 at launch; 2 rising, 1 falling, 0 landed
  uint8_t unused_2[2];
  be<uint32_t> frames;  // +4
  be<float> gravity;    // +8
  VolleyVec3 velocity;  // +12
};
static_assert(sizeof(JumpFlightRecord) == 24);
static_assert(offsetof(JumpFlightRecord, velocity) == 12);
constexpr uint32_t kJumpFlights = 0x83952A80;

struct PathRecord {
  uint8_t active;
  uint8_t unused_1[3];
  be<uint32_t> steps;  // +4: stops counting at 100000
  be<uint32_t> next;   // +8: next 12-byte point
};
static_assert(sizeof(PathRecord) == 12);
constexpr uint32_t kPathRecords = 0x83952AE0;

// A player's repeat-free picks from the girl's nine motion lists.
struct VolleyPickRecord {
  be<uint16_t> index;           // +0: current list index
  be<uint16_t> previous_index;  // +2
  be<uint16_t> motion;          // +4
  uint8_t unused_6[2];
  be<uint32_t> lists[9];  // +8: one per column of the girl's motion lists
  uint8_t code;           // +44: character code the record was set up for
  uint8_t marks[43];      // +45: use marks
  be<int32_t> word_88;    // +88: -1 at reset
  uint8_t unused_92[8];
};
static_assert(sizeof(VolleyPickRecord) == 100);
static_assert(offsetof(VolleyPickRecord, lists) == 8 && offsetof(VolleyPickRecord, code) == 44 &&
              offsetof(VolleyPickRecord, word_88) == 88);
constexpr uint32_t kPickRecords = 0x83952C30;

constexpr uint32_t kJointMatrices = 0x833B5310;  // 32 x 64 bytes per player, 2048 apart
// `ApproachRecord` is VolleyMoveTarget; `ServeRecord` VolleyServeBlock;
// `SpikeRecord` VolleyAttackRecord; the reference points kPositionSnapshots;
// the push-out vector kLaunchVector; `VolleyMotionEntry` VolleyActionTable;
// `MotionContactEntry` VolleyActionTiming.
constexpr uint32_t kGirlMotionLists = 0x82AE2888;  // per girl nine list addresses
constexpr uint32_t kIntroLineTables[2] = {0x82B1E6A0, 0x82B1E850};

}  // namespace velra::game::volleyball
