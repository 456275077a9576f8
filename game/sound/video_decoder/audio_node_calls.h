// Calls the audio chain's node routines make: the node's working record and
// sound stream handle through node 3's context word, the player parameters,
// the error recorder and the flags of the node's slots.
#pragma once

#include <cstdint>

#include "sound/movie_player/video_component_calls.h"
#include "sound/video_decoder/audio_node_records.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

using movie_player::video::arg;
using movie_player::video::call;
using movie_player::video::call_s32;
using movie_player::video::load_s32;
using movie_player::video::option;
using movie_player::video::record_error;
using movie_player::video::store_s32;

inline uint32_t node_word(const uint8_t* base, uint32_t player, uint32_t node, uint32_t field) {
  return guest::load_u32(base, node_address(player, node) + field);
}
inline uint32_t input_slot(const uint8_t* base, uint32_t player, uint32_t node) {
  return node_word(base, player, node, PlayerNode::kChannel);
}
inline uint32_t output_slot(const uint8_t* base, uint32_t player, uint32_t node) {
  return node_word(base, player, node, kNodeOutputPort0);
}

// The audio working record node 3's context word points to (0 before the
// node's set-up, and for a player without audio).
inline uint32_t audio_work(const uint8_t* base, uint32_t player) {
  return node_word(base, player, kAudioNode, kNodeContext);
}
// Its sound stream handle, 0 when there is none.
inline uint32_t audio_handle(const uint8_t* base, uint32_t player) {
  const uint32_t work = audio_work(base, player);
  return work == 0 ? 0 : guest::load_u32(base, work + AudioWorkRecord::kHandle);
}

inline bool audio_enabled(PPCContext& ctx, uint8_t* base, uint32_t player) {
  return option(ctx, base, player, kParamAudioEnable) != 0;
}

// Sums and differences of guest words wrap at 32 bits, as the guest's do.
inline int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// End flag (+8) and input-complete ("stop") flag (+12) of a slot through the
// graph's accessors.
inline bool slot_ended(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t slot) {
  return call_s32(ctx, base, sub_829D2878, {player, slot}) != 0;
}
inline bool slot_stopped(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t slot) {
  return call_s32(ctx, base, sub_829D28B0, {player, slot}) != 0;
}

}  // namespace velra::game::video_decoder
