// Services the pushing contest's state handlers share: camera requests, the
// two display items they start, the per-frame platform and contestant steps,
// move starts and chaining, the opponent's calls and the girl look-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/pushing_contests/push_contest.h"

namespace velra::game::push_contest {

// Guest words the state handlers share.
constexpr Global<be<int32_t>> kCueWord{0x82E253F4};  // -1 = no cue
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kRequestBytes = 0x8342CA10;   // one byte per motion slot
constexpr uint32_t kMotionRecords = 0x834271F0;  // 288 bytes per character
constexpr uint32_t kMotionRecordSize = 288;
constexpr uint32_t kMotionLength = 32;          // u16 of a motion record
constexpr uint32_t kMarkDistance = 0x820BD90C;  // float: start marks, camera +568
constexpr uint32_t kNoMove = 88;

inline float constant(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}
inline uint32_t character_state(uint32_t c) { return kCharacterStates + kCharacterStateSize * c; }
// Player i's block in the contest record r.
inline uint32_t player_block(uint32_t r, uint32_t i) {
  return r + offsetof(PushContestState, players) + sizeof(PushContestPlayer) * i;
}
// The girl of character c's code; kGirlCount and above for none.
inline uint32_t girl_of(const uint8_t* base, uint32_t c) {
  return guest::load_u8(base, kGirlIndexTable + guest::load_u8(base, character_state(c) + 1));
}
inline uint32_t frames_played(const uint8_t* base, uint32_t c) {
  return guest::load_u32(base, kMotionRecords + kMotionRecordSize * c);
}

// The bout's winner and loser by the out word (1 = player 0 out, 2 = player
// 1 out). The contact resolution writes nothing else; any other value counts
// as player 1 out, so no character beyond the two is read.
inline int32_t winner_of(int32_t out) { return out == 1 ? 1 : 0; }
inline uint32_t loser_of(int32_t out) { return out == 1 ? 0 : 1; }

// The current track slot of the scene camera player when its index is below 8
// and the slot is active, else 0.
inline uint32_t active_current_track(const uint8_t* base) {
  const uint32_t current = guest::load_u32(base, kCameraTrackIndex.address);
  if (current >= kCameraTrackCount) return 0;
  const uint32_t slot = guest::load_u32(base, kCameraTracks.address) + kCameraTrackSize * current;
  return guest::load_u32(base, slot + kCameraTrackActive) != 0 ? slot : 0;
}
// Puts the current track slot, when active, in the contest's track mode 11
// with a cleared parameter block.
inline void set_contest_track_mode(uint8_t* base) {
  if (const uint32_t slot = active_current_track(base); slot != 0) {
    guest::store_u32(base, slot + 2932, 1);
    guest::store_u32(base, slot + 2928, 11);
    guest::fill_guest(base, slot + 2880, 0, 48);
  }
}

// A camera request of the state handlers: target, +568, mode, +588 and focus.
struct CameraChange {
  float x, y, z, w;
  float param_568;
  int32_t mode;
  float param_588;
  int32_t focus;
};
void set_camera_target(PushContestState& s, float x, float y, float z, float w);
void change_camera(PushContestState& s, const CameraChange& change);

// The text item 0x833BC7AC (fade mode 17 at the intro, 18 at the end of the
// closing motion) and the screen transition 0x833BC7C8.
void start_text_item(PPCContext& ctx, uint8_t* base, uint8_t fade_mode);
void start_transition_item(PPCContext& ctx, uint8_t* base);

// Platform update with the given sound enable, then the contestant step of
// players 0 and 1.
void step_platform(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t sound_enable);
// Move chaining of players 0 and 1.
void chain_moves(PPCContext& ctx, uint8_t* base, uint32_t r);
// Both contestants to their start marks.
void place_on_marks(PPCContext& ctx, uint8_t* base, uint32_t r);
// A random move of the group for player i that is not `avoid`.
uint32_t random_move(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t i, uint32_t group,
                     uint32_t avoid);
void start_move(PPCContext& ctx, uint8_t* base, uint32_t r, uint32_t i, uint32_t move);
// The opponent's (character 1's) call from a per-girl table of sound events;
// a character without a girl stays silent.
void play_opponent_call(PPCContext& ctx, uint8_t* base, uint32_t table);
// The 2D display of the contest.
void draw_display(PPCContext& ctx, uint8_t* base, uint32_t r);
// An update of the bout states: the 2D display, then the state's body, both
// with r3 = the record that r3 holds.
void display_then(PPCContext& ctx, uint8_t* base, void (*body)(PPCContext&, uint8_t*));

}  // namespace velra::game::push_contest
