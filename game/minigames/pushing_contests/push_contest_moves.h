// The pushing contest's moves: the move table of the game image, the
// character fields a move start writes, and the motion clock it reads.
//
// Everything a contestant does is a move: a row of the move table that names
// the motion to play, the action state held while it plays, what follows when
// it ends, from which frame it may be cut short and its random group. Move ids
// and group ids share one number space: a group id is itself a move id, and
// every member of group g has `group` = g. The random choice scans ids 0 to
// 87; 88 stands for "none" in the remembered-move fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/pushing_contests/push_contest.h"

namespace velra::game::push_contest {

using guest::be;

// One row of the move table (game data, 48 bytes).
struct PushContestMove {
  uint8_t unused_0[4];
  be<uint32_t> motion;         // +4: character motion id (its low 16 bits)
  be<int32_t> state;           // +8: action state while the move plays, 0 to 5
  be<int32_t> follow_on;       // +12: below 88 a group, else a move started directly
  be<uint32_t> hit_follow_up;  // +16: follow-up after a landed hit, 0xFFFF none
  be<int32_t> group;           // +20: random group; below 88 takes part in no-repeat
  uint8_t unused_24[8];        //
  be<int32_t> request;         // +32: motion request byte at the start (<= 0 none)
  be<int32_t> cancel_frame;    // +36: a new move may start from this frame (<= 0 never)
  be<int32_t> window_start;    // +40: frame window of the contact step
  be<int32_t> window_end;      // +44
};
static_assert(sizeof(PushContestMove) == 48);
static_assert(offsetof(PushContestMove, motion) == 4 && offsetof(PushContestMove, group) == 20 &&
              offsetof(PushContestMove, request) == 32 &&
              offsetof(PushContestMove, cancel_frame) == 36 &&
              offsetof(PushContestMove, window_end) == 44);

constexpr uint32_t kScannedMoves = kMoveCount;  // ids 0 to 87 take part in the random choice
constexpr int32_t kNoMove = 88;
constexpr uint32_t kMaxCandidates = 10;  // the candidate list of a random group draw

inline uint32_t move_address(int32_t move) {
  return kMoveTable + sizeof(PushContestMove) * static_cast<uint32_t>(move);
}
inline const PushContestMove& move_entry(const uint8_t* base, int32_t move) {
  return guest::at<PushContestMove>(const_cast<uint8_t*>(base), move_address(move));
}

// Player block i of the contest record at `record`.
inline uint32_t player_of(uint32_t record, uint32_t i) {
  return record + offsetof(PushContestState, players) + sizeof(PushContestPlayer) * i;
}
inline PushContestPlayer& player_at(uint8_t* base, uint32_t record, uint32_t i) {
  return guest::at<PushContestPlayer>(base, player_of(record, i));
}

// Action states of a contestant (`PushContestPlayer` +4).
constexpr int32_t kActionIdle = 0;
constexpr int32_t kActionFollowUp = 3;  // a forward event early on starts the follow-up push
constexpr int32_t kActionSideStep = 5;
// Start modes (`PushContestPlayer` +8): the mode is kept only in states 1 to 3.
constexpr int32_t kModeNone = 0;
constexpr int32_t kModeDecided = 1;
constexpr int32_t kModeWindowOpen = 2;
constexpr int32_t kModeChained = 3;
constexpr int32_t kModeWindowClosed = 3;  // written when the attack window closes
inline bool keeps_mode(int32_t state) { return state >= 1 && state <= 3; }

// The character records the contest drives (152 bytes each).
inline uint32_t character_address(uint32_t i) { return kCharacterStates + kCharacterStateSize * i; }
constexpr uint32_t kCharacterControl = 0;       // u8: 0 = the player's pad, else computer
constexpr uint32_t kCharacterCode = 1;          // u8
constexpr uint32_t kCharacterMotionSlot = 3;    // u8
constexpr uint32_t kCharacterParticipant = 10;  // u8
constexpr uint32_t kCharacterPosed = 11;        // u8
constexpr uint32_t kCharacterX = 12;            // float
constexpr uint32_t kCharacterY = 16;            // float
constexpr uint32_t kCharacterZ = 20;            // float
constexpr uint32_t kCharacterBlendA = 44;       // float, the unit value at each start
constexpr uint32_t kCharacterBlendB = 48;       // float
constexpr uint32_t kCharacterMotion = 52;       // u16 motion id
constexpr uint32_t kCharacterBusy = 56;         // u8: set at a start until the motion update
constexpr uint32_t kCharacterMirror = 58;       // u8
constexpr uint32_t kCharacterEnded = 60;        // u8

// Motion request bytes, one per motion slot.
constexpr uint32_t kMotionRequests = 0x8342CA10;

// Motion playback of character i: elapsed frames (s32) and length (u16 +32).
constexpr uint32_t kMotionClock = 0x834271F0;
constexpr uint32_t kMotionClockSize = 288;
constexpr uint32_t kMotionLength = 32;
inline int32_t elapsed_frames(const uint8_t* base, uint32_t i) {
  return static_cast<int32_t>(guest::load_u32(base, kMotionClock + kMotionClockSize * i));
}

}  // namespace velra::game::push_contest
