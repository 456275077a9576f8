// Name tags over the lobby characters: each character's player name is built
// once from the session's peers, with the left edge of every letter measured
// relative to the name's centre, and drawn every frame letter by letter, each
// letter fading in with a damped hop after the one before, the whole tag
// fading out with the tag clock (NameTagState at 0x82E2A63C, advanced by the
// hub). A name is 16 UTF-16 characters at most: its terminator shares its
// place with the first letter offset, so every reader stops at 16.
#include <cmath>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_overlay_2d.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kActorPeerId = 1588;    // LobbyActor: u64 session member id
constexpr uint32_t kActorName = 1596;      // LobbyActor: 16 UTF-16 characters, then 0
constexpr uint32_t kActorNameX = 1628;     // LobbyActor: f32 x offset of each letter
constexpr uint32_t kActorTagHeight = 336;  // LobbyActor: f32 name tag height
constexpr uint32_t kActorHidden = 479;     // LobbyActor: 0 = shown
constexpr uint32_t kNameUnits = 16;
constexpr uint32_t kPeerTableAddress = 0x83C118A0;  // NetPeer table
constexpr uint32_t kMemberList = 0x83C13C12;        // session member id list
constexpr uint32_t kNameTagState = 0x82E2A63C;
constexpr uint32_t kProjections = 0x83472098;  // ActorProjection, 20 bytes a character
constexpr uint32_t kOne = 0x82063DE0, kZero = 0x823E9434, kHalf = 0x820BD90C;
constexpr uint32_t kLow = 0x823EB800, kHigh = 0x823EB870;  // doubles

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// Length of a name, never past its 16 characters.
uint32_t name_length(const uint8_t* base, uint32_t name) {
  uint32_t n = 0;
  while (n < kNameUnits && guest::load_u16(base, name + 2 * n) != 0) ++n;
  return n;
}

// A fade value below zero becomes LOW, one at or above one becomes HIGH.
float clamp_unit(const uint8_t* base, float v) {
  if (v < 0.0f) v = static_cast<float>(guest::load_f64(base, kLow));
  if (!(v < f32(base, kOne))) v = static_cast<float>(guest::load_f64(base, kHigh));
  return v;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Peer name: r3 = UTF-16 buffer of 17 characters, r4 = 64-bit member id. The
// peer's name bytes (16 at most, ending early at a 0) widen with sign
// extension; r3 = 1 when the member was found, else 0 and an empty name.
PPC_FUNC_IMPL(__imp__sub_8257B8A0) {
  const uint32_t out = r32(ctx.r3);
  ctx.r3 = kPeerTableAddress;
  sub_82519BF0(ctx, base);
  const uint32_t peer = r32(ctx.r3);
  if (peer == 0) {
    guest::store_u16(base, out, 0);
    ctx.r3 = 0;
    return;
  }
  uint32_t i = 0;
  for (; i < kNameUnits; ++i) {
    const auto c = static_cast<int8_t>(guest::load_u8(base, peer + i));
    if (c == 0) break;
    guest::store_u16(base, out + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(c)));
  }
  guest::store_u16(base, out + 2 * i, 0);
  ctx.r3 = 1;
}

// Name tag of actor slot r3: its player's name and, for every letter i, the
// left edge relative to the name's centre: the width of letters 0..i less the
// width of letter i, less half the whole width. Positions past the name keep
// what they held.
PPC_FUNC_IMPL(__imp__sub_8257B788) {
  const uint32_t actor = lobby_actor_address(r32(ctx.r3) % kLobbyActorRecords);
  const uint32_t name = actor + kActorName;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t run = frame.local(0x50), prefix = frame.local(0x60), single = frame.local(0x88);

  ctx.r3 = name;
  ctx.r4 = guest::load_u64(base, actor + kActorPeerId);
  sub_8257B8A0(ctx, base);

  const float one = f32(base, kOne);
  const float width = overlay_text_width(ctx, base, run, name, one);
  const float left = -static_cast<float>(f32(base, kHalf) * width);
  const uint32_t n = name_length(base, name);
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t c = guest::load_u16(base, name + 2 * i);
    guest::store_u16(base, prefix + 2 * i, c);
    guest::store_u16(base, prefix + 2 * i + 2, 0);
    const float wp = overlay_text_width(ctx, base, run, prefix, one);
    guest::store_u16(base, single, c);
    guest::store_u16(base, single + 2, 0);
    const float wc = overlay_text_width(ctx, base, run, single, one);
    guest::store_f32(base, actor + kActorNameX + 4 * i, static_cast<float>(wp - wc) + left);
  }
}

// One name tag: r3 = NameTagState, r4 = character 0..16, r6 = colour word.
// Letter k starts k + 1 steps of the tag clock late, rises from the base line
// with a damped hop and fades in; the tag's fade-out scales every letter.
// Nothing from state 3 on.
PPC_FUNC_IMPL(__imp__sub_8257E7B8) {
  const uint32_t state = r32(ctx.r3);
  const uint32_t i = r32(ctx.r4) % kLobbyActorRecords;
  const uint32_t colour = r32(ctx.r6);
  if (static_cast<int32_t>(guest::load_u32(base, state + 8)) >= 3) return;
  const uint32_t actor = lobby_actor_address(i);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t item = frame.local(0x50), letter = frame.local(0x80);

  float x1, y1, x2, y2;
  overlay_character_point(ctx, base, i, f32(base, kZero), x1, y1);
  const float one = f32(base, kOne);
  overlay_character_point(ctx, base, i, one, x2, y2);
  const float rise = y2 - y1;
  const float yb = y1 + static_cast<float>(rise * f32(base, actor + kActorTagHeight));
  const float g = one - static_cast<float>(f32(base, state + 4) * f32(base, 0x823EB9D8));
  const float s = f32(base, 0x821E301C);

  guest::store_u32(base, item + 20, 0);
  guest::store_u16(base, item, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, letter);
  guest::store_u8(base, item + 20, 16);
  guest::store_u8(base, item + 21, 19);
  guest::store_u8(base, item + 22, 0x01);
  // Shadowed (bit 7) and visible (bit 4): without the visible bit the 2D
  // layer would draw no letter at all.
  guest::store_u8(base, item + 23, 0x98);
  guest::store_f32(base, item + 24, f32(base, kZero));
  guest::store_f32(base, item + 28, s);
  guest::store_f32(base, item + 32, s);

  const float time = f32(base, state);
  const float lag = f32(base, 0x821CE4A4), speed = f32(base, 0x823EC91C);
  const float hop = f32(base, 0x821E3034), wave = f32(base, 0x82E2AD98);
  const float fade_in = f32(base, 0x823EBB80);
  const auto alpha_in = static_cast<float>(colour >> 24);
  for (uint32_t k = 0; k < kNameUnits; ++k) {
    const uint16_t c = guest::load_u16(base, actor + kActorName + 2 * k);
    if (c == 0) break;
    const float late = static_cast<float>(k + 1) * lag;
    const float p = clamp_unit(base, static_cast<float>((time - late) * speed));
    const float x = x1 + static_cast<float>(f32(base, actor + kActorNameX + 4 * k) * s);
    const float damp = static_cast<float>(static_cast<float>(rise * (one - p)) * hop);
    const auto sine = static_cast<float>(std::sin(static_cast<double>(wave * p)));
    const float y = yb + static_cast<float>(damp * sine);
    const float a = clamp_unit(base, static_cast<float>(p * fade_in));
    const float factor = static_cast<float>(static_cast<float>(a * alpha_in) * g);
    int32_t alpha = guest::to_s32(factor);
    if (alpha > 255) alpha = 255;
    guest::store_u16(base, letter, c);
    guest::store_u16(base, letter + 2, 0);
    guest::store_f32(base, item + 8, x);
    guest::store_f32(base, item + 12, y);
    guest::store_u32(base, item + 16,
                     (static_cast<uint32_t>(alpha) & 0xFF) << 24 | (colour & 0x00FFFFFF));
    ctx.r3 = item;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
  }
}

// All name tags of a frame on the 720 x 480 virtual screen: every active,
// shown character whose two projected points are in front of the camera,
// white for a session member, green for anyone else.
PPC_FUNC_IMPL(__imp__sub_8257EC00) {
  overlay_virtual_screen(ctx, base, 720, 480);
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t actor = lobby_actor_address(i);
    const uint32_t p = kProjections + 20 * i;
    if (guest::load_u8(base, actor) == 0 || guest::load_u8(base, actor + kActorHidden) != 0 ||
        guest::load_u8(base, p + 16) == 0 || guest::load_u8(base, p + 17) == 0) {
      continue;
    }
    ctx.r3 = kMemberList;
    ctx.r4 = guest::load_u64(base, actor + kActorPeerId);
    sub_8251F1B8(ctx, base);
    const uint32_t colour = r32(ctx.r3) != 0 ? 0xFFFFFFFFu : 0xFF00FF80u;
    ctx.r3 = kNameTagState;
    ctx.r4 = i;
    ctx.r6 = colour;
    sub_8257E7B8(ctx, base);
  }
  overlay_display_screen(ctx, base);
}
