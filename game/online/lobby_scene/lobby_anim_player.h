// The animation player of a lobby character (embedded at +108 of every
// LobbyActor) and the motion file records it plays: clips of fixed-size float
// frames, their loop and binding parameters, and their timed event lists.
// Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_scene/lobby_actor.h"
#include "ppc/guest.h"

namespace velra::game::online {

constexpr uint32_t kLobbyAnimPlayerOffset = 108;       // within LobbyActor
constexpr uint32_t kLobbyBindingObjects = 0x83C29AFC;  // 17 model objects of 32 bytes
constexpr uint32_t kLobbyBindingBytes = 32;

// A clip: the frame count (at least 1), the bytes of one frame, then the
// frames; float +0 of a frame is the root x, float +8 the root z.
struct AnimClip {
  be<int32_t> frame_count;  // +0
  be<int32_t> frame_bytes;  // +4
};
static_assert(sizeof(AnimClip) == 8);
constexpr uint32_t kAnimClipFrames = 8;

// The loop range of a clip and the time range of its binding-object set.
struct AnimClipParams {
  be<int16_t> loop_start;        // +0
  be<int16_t> loop_end;          // +2 0 = no loop
  be<int16_t> binding_set;       // +4
  be<int16_t> binding_start;     // +6
  be<int16_t> binding_end;       // +8
  be<int16_t> binding_loop_ext;  // +10
};
static_assert(sizeof(AnimClipParams) == 12);

// One entry of a clip's event list (a cue); the entry's further words belong
// to the per-character event routine.
struct AnimEvent {
  be<int16_t> frame;  // +0 due once the character's clock reaches it
  uint8_t kind;       // +2 0 ends the list, 1 sound cue, 2 effect cue
  uint8_t words;      // +3 length of this entry in 4-byte words
};
static_assert(sizeof(AnimEvent) == 4);

struct LobbyAnimPlayer {
  be<uint32_t> clip;              // +0 running AnimClip
  be<uint32_t> frame_data;        // +4 data of the current frame
  be<int32_t> started;            // +8 1 after every start
  uint8_t pad12[4];               // +12
  be<int32_t> frame;              // +16 current frame
  be<int32_t> frame_count;        // +20 of the running clip
  uint8_t pad24[56];              // +24
  be<int32_t> loop_start;         // +80
  be<int32_t> loop_end;           // +84 0 = no loop
  be<int32_t> loops_left;         // +88 -1 = for ever
  be<int32_t> animation;          // +92 -1 = none
  be<int32_t> queued_loop_start;  // +96
  be<int32_t> queued_loop_end;    // +100
  be<int32_t> queued_loops_left;  // +104
  be<int32_t> queued_animation;   // +108 -1 = nothing queued
  be<int32_t> fade_length;        // +112 cross-fade frames, 0 = none
  be<int32_t> fade_left;          // +116
  uint8_t pad120[4];              // +120
  be<int32_t> ended;              // +124 end reached with nothing queued
  be<uint32_t> event_entry;       // +128 current AnimEvent, 0 = none
  uint8_t pad132[4];              // +132
  be<uint32_t> event_list;        // +136 the clip's list, 0 = none
  be<float> binding_time;         // +140
  be<float> binding_end;          // +144
  be<float> binding_start;        // +148
  be<float> binding_clip_end;     // +152 as the clip parameters give it
  be<float> binding_loop_ext;     // +156
  be<int32_t> binding_word160;    // +160 -1 after a binding start
  be<int32_t> binding_set;        // +164
  uint8_t pad168[12];             // +168
  be<int32_t> binding_word180;    // +180 -1 after a binding start
  be<int32_t> binding_ended;      // +184 end reached without looping
};
static_assert(offsetof(LobbyAnimPlayer, frame) == 16);
static_assert(offsetof(LobbyAnimPlayer, loop_start) == 80);
static_assert(offsetof(LobbyAnimPlayer, animation) == 92);
static_assert(offsetof(LobbyAnimPlayer, queued_animation) == 108);
static_assert(offsetof(LobbyAnimPlayer, fade_length) == 112);
static_assert(offsetof(LobbyAnimPlayer, ended) == 124);
static_assert(offsetof(LobbyAnimPlayer, event_entry) == 128);
static_assert(offsetof(LobbyAnimPlayer, event_list) == 136);
static_assert(offsetof(LobbyAnimPlayer, binding_time) == 140);
static_assert(offsetof(LobbyAnimPlayer, binding_set) == 164);
static_assert(offsetof(LobbyAnimPlayer, binding_word180) == 180);
static_assert(sizeof(LobbyAnimPlayer) == sizeof(LobbyActor::anim_player));

inline uint32_t lobby_anim_player_address(uint32_t actor) { return actor + kLobbyAnimPlayerOffset; }
inline LobbyAnimPlayer& lobby_anim_player(uint8_t* base, uint32_t actor) {
  return guest::at<LobbyAnimPlayer>(base, lobby_anim_player_address(actor));
}

// The character's motion tables (clips +296, parameters +300, event lists
// +304 or 0) are the entries of the motion file's tables, each preceded by
// its u32 entry count.
struct LobbyMotion {
  uint32_t clip, params, events;
};

// The number of animations a character can start: the smaller of the clip
// and parameter tables' counts (0 without tables).
inline uint32_t lobby_motion_count(const uint8_t* base, uint32_t actor) {
  const uint32_t clips = guest::load_u32(base, actor + 296);
  const uint32_t params = guest::load_u32(base, actor + 300);
  if (clips == 0 || params == 0) return 0;
  const uint32_t a = guest::load_u32(base, clips - 4), b = guest::load_u32(base, params - 4);
  return a < b ? a : b;
}

// Whether animation n is one the character's tables hold. The numbers come
// from requests and from peers' slot states, so the tables are never indexed
// with a number outside them.
inline bool lobby_motion_valid(const uint8_t* base, uint32_t actor, int32_t n) {
  return n >= 0 && static_cast<uint32_t>(n) < lobby_motion_count(base, actor);
}

// The clip, parameters and event list of animation n (valid n only); an
// event table too short for n gives no event list.
inline LobbyMotion lobby_motion(const uint8_t* base, uint32_t actor, uint32_t n) {
  const uint32_t clips = guest::load_u32(base, actor + 296);
  const uint32_t params = guest::load_u32(base, actor + 300);
  const uint32_t events = guest::load_u32(base, actor + 304);
  LobbyMotion m{guest::load_u32(base, clips + 4 * n), guest::load_u32(base, params + 4 * n), 0};
  if (events != 0 && n < guest::load_u32(base, events - 4))
    m.events = guest::load_u32(base, events + 4 * n);
  return m;
}

// The record a character's own index (+1) names; a damaged index falls back
// to the record itself, so no lookup leaves the 17 records.
inline uint32_t lobby_own_record(const uint8_t* base, uint32_t actor) {
  const uint32_t index = guest::load_u8(base, actor + 1);
  return index < kLobbyActorRecords ? lobby_actor_address(index) : actor;
}

}  // namespace velra::game::online
