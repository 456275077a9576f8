// Small steps the tug of war's routines share: the per-frame yield, draws of
// the shared generator, the girl of a character, the pad word of a cast slot,
// the camera track request, the display items, the voice events and the
// request tables indexed by a player's class.
#pragma once

#include <cstdint>

#include "core/game_flow/game_flow.h"
#include "minigames/pushing_contests/tug_of_war.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

namespace velra::game::tug_of_war {

inline void yield_frame(PPCContext& ctx, uint8_t* base) {
  velra::game::flow::wait_one_frame(ctx, base, false);
}

// The next 32-bit word of the shared generator.
inline uint32_t random_word(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return guest::r32(ctx.r3);
}
// (word & 0x7FFFFFFF) mod n, the pick the tug of war's own lists use; n > 0.
inline uint32_t random_mod(PPCContext& ctx, uint8_t* base, uint32_t n) {
  return (random_word(ctx, base) & 0x7FFFFFFFu) % n;
}
// A random integer in [0, n) through the generator's bounded front-end.
inline uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, n);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return guest::r32(ctx.r3);
}
// A random integer in [0, n] through the generator's inclusive front-end.
inline uint32_t random_through(PPCContext& ctx, uint8_t* base, uint32_t n) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, n);
  ctx.r3 = bound;
  sub_8273FAB8(ctx, base);
  return guest::r32(ctx.r3);
}

// Girl index of a character code; 9 or more is no girl.
inline uint32_t girl_of_code(const uint8_t* base, uint8_t code) {
  return guest::load_u8(base, kCharacterGirls + code);
}
inline uint32_t girl_of_player(uint8_t* base, uint32_t p) {
  return girl_of_code(base, character(base, p).code);
}

// Button word +8 of the cast record of slot p.
inline uint32_t pad_word(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_824FFF20(ctx, base);
  return guest::load_u32(base, guest::r32(ctx.r3) + 8);
}

// Asks the current camera track slot, when there is an active one, for mode m
// with a cleared parameter block.
inline void set_camera_track(uint8_t* base, int32_t mode) {
  namespace cams = velra::game::scene_camera::minigame;
  const uint32_t slot = cams::current_camera_slot(base);
  if (slot != 0) cams::request_kind(base, slot, mode, {});
}

// Plays the opponent girl's voice event of a per-girl word table; no girl, no voice.
inline void play_opponent_voice(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const uint32_t girl = girl_of_player(base, 1);
  if (girl >= kGirlCount) return;
  ctx.r3 = velra::game::flow::kSoundManager(base);
  ctx.r4 = guest::load_u32(base, table + 4 * girl);
  ctx.f1 = guest::load_f32(base, kRestRate);
  ctx.r5 = 1;
  ctx.r6 = 1;
  ctx.r8 = 1;
  ctx.r9 = guest::sign_extend(-1);
  sub_826676A0(ctx, base);
}

// The motion id of a request table for player p's class.
inline uint16_t requested_motion(uint8_t* base, uint32_t table, uint32_t p) {
  return request_entry(base, table, p);
}

// Player p's fields in one place.
struct TugOfWarSide {
  TugOfWarPlayer& player;
  TugOfWarCharacter& character;
};
inline TugOfWarSide side(uint8_t* base, uint32_t p) {
  return {player(base, p), character(base, p)};
}

}  // namespace velra::game::tug_of_war
