// Talk and status icons over the lobby characters. A talk icon hangs over
// every character whose player was heard in the last 120 frames (the talk
// timers at 0x8349E190, one signed word a character); a status icon over the
// other players' characters shows what they are doing: in a game (status bit
// 17), busy (bit 16), in a lobby menu or typing (bits 0x40 and 0x20 of their
// published status byte). Both are animated sprites on the 720 x 480 screen.
#include <algorithm>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_overlay_2d.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kTalkTimers = 0x8349E190;
constexpr int32_t kTalkFrames = 120;
constexpr uint32_t kTalkers = 0x82E27BE0;
constexpr uint32_t kSessionWord = 0x82E27BD8;  // the online session record
// The presence query's result buffer, its record count and its size in bytes.
constexpr uint32_t kSessionPeers = 7440, kSessionPeerCount = 7452, kSessionPeersSize = 7456;
constexpr uint32_t kSessionPeerBytes = 164;
constexpr uint32_t kAnimClock = 0x82E54FC0;
constexpr uint32_t kFrameCounter = 0x83989A10;
constexpr uint32_t kTalkFramesTable = 0x821E304C;  // three sprite references
constexpr uint32_t kStatusKinds = 0x821E305C;      // 12 bytes a kind
constexpr uint32_t kProjections = 0x83472098;      // ActorProjection, 20 bytes
constexpr uint32_t kActorHeadHeight = 332, kActorTagHeight = 336, kActorHidden = 479;
constexpr uint32_t kActorPeerId = 1588;
constexpr uint8_t kAnchorTalk = 16, kAnchorStatus = 80;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The lobby's animation tick: a fixed tick while the clock is stopped, else
// the frame counter since the clock's start.
uint32_t anim_tick(const uint8_t* base) {
  if (guest::load_u8(base, kAnimClock) == 0) return guest::load_u32(base, kAnimClock + 4);
  return guest::load_u32(base, kFrameCounter) - guest::load_u32(base, kAnimClock + 12);
}

// One icon sprite at (x, y), anchored by `anchor`, in the colour word at
// `colour`, on the 720 x 480 screen; the display size is set back after it.
void draw_icon(PPCContext& ctx, uint8_t* base, uint32_t sprite, float x, float y, uint8_t anchor,
               uint32_t colour) {
  overlay_virtual_screen(ctx, base, 720, 480);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t item = frame.local(0x50);
  guest::store_u32(base, item + 20, 0);
  guest::store_u16(base, item, 40);
  guest::store_u16(base, item + 2, 257);
  guest::store_u32(base, item + 4, sprite);
  guest::store_f32(base, item + 12, x);
  guest::store_f32(base, item + 16, y);
  guest::store_u8(base, item + 20, 18);
  guest::store_u8(base, item + 21, anchor);
  guest::store_u8(base, item + 23, 0x0C);
  const float scale = f32(base, 0x82200B40);
  guest::store_f32(base, item + 24, scale);
  guest::store_f32(base, item + 28, scale);
  guest::store_u32(base, item + 32, 0xFFFFFFFF);
  guest::store_u32(base, item + 36, guest::load_u32(base, colour));
  ctx.r3 = item;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
  overlay_display_screen(ctx, base);
}

// The session status flags of the peer with `id`: the first peer record
// that matches, 0 without one. No more records are read than the result
// buffer holds, whatever the count word says.
uint32_t peer_status(const uint8_t* base, uint64_t id) {
  const uint32_t session = guest::load_u32(base, kSessionWord);
  if (session == 0) return 0;
  const uint32_t peers = guest::load_u32(base, session + kSessionPeers);
  const uint32_t held = guest::load_u32(base, session + kSessionPeersSize) / kSessionPeerBytes;
  const uint32_t count = std::min(guest::load_u32(base, session + kSessionPeerCount), held);
  if (peers == 0) return 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t peer = peers + kSessionPeerBytes * k;
    if (guest::load_u64(base, peer) == id) return guest::load_u32(base, peer + 8);
  }
  return 0;
}

// The status icon kind of a player, -1 for none.
int32_t status_kind(uint32_t flags, uint8_t published) {
  if (flags & (1u << 17)) return 3;
  if (flags & (1u << 16)) return 2;
  if (published & 0x40) return 1;
  if (published & 0x20) return 0;
  return -1;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Talk icon: r3 = tick, f1, f2 = position, r6 = colour word address. Three
// frames of 20 ticks each.
PPC_FUNC_IMPL(__imp__sub_8257ED38) {
  const uint32_t frame = (r32(ctx.r3) % 60) / 20;
  const uint32_t sprite = guest::load_u32(base, kTalkFramesTable + 4 * frame);
  draw_icon(ctx, base, sprite, static_cast<float>(ctx.f1), static_cast<float>(ctx.f2), kAnchorTalk,
            r32(ctx.r6));
}

// Status icon: r3 = kind 0..3, f1, f2 = position, r6 = colour word address.
// The kind's frames run over its period of animation ticks.
PPC_FUNC_IMPL(__imp__sub_8257F110) {
  const uint32_t kind = kStatusKinds + 12 * (r32(ctx.r3) & 3);
  const uint32_t first = guest::load_u32(base, kind);
  const uint32_t frames = guest::load_u32(base, kind + 4);
  const uint32_t period = guest::load_u32(base, kind + 8);
  const uint32_t tick = anim_tick(base);
  // The period is never 0 in the game's table; a 0 shows the first frame.
  const uint32_t frame = period == 0 ? 0 : ((tick % period) * frames) / period;
  draw_icon(ctx, base, first + frame, static_cast<float>(ctx.f1), static_cast<float>(ctx.f2),
            kAnchorStatus, r32(ctx.r6));
}

// Talk timers and icons of a frame: every timer counts down; a shown
// character in front of the camera whose player is heard re-arms its timer
// to 120 and shows its talk icon while the timer runs; the other players'
// characters show their status icon.
PPC_FUNC_IMPL(__imp__sub_8257EE30) {
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t t = kTalkTimers + 4 * i;
    const auto v = static_cast<int32_t>(guest::load_u32(base, t));
    guest::store_u32(base, t, static_cast<uint32_t>(v > 0 ? v - 1 : 0));
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t white = frame.local(0x50);
  guest::store_u32(base, white, 0xFFFFFFFF);
  const float half = f32(base, 0x820BD90C);
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t actor = lobby_actor_address(i);
    const uint32_t p = kProjections + 20 * i;
    if (guest::load_u8(base, actor) == 0 || guest::load_u8(base, actor + kActorHidden) != 0 ||
        guest::load_u8(base, p + 16) == 0 || guest::load_u8(base, p + 17) == 0) {
      continue;
    }
    const uint64_t id = guest::load_u64(base, actor + kActorPeerId);
    const uint32_t timer = kTalkTimers + 4 * i;
    ctx.r3 = kTalkers;
    ctx.r4 = id;
    sub_82530058(ctx, base);
    const uint32_t talker = r32(ctx.r3);
    if (talker != 0 && guest::load_u32(base, talker + 4) != 0)
      guest::store_u32(base, timer, kTalkFrames);
    const float head = f32(base, actor + kActorHeadHeight);
    float x, y;
    if (static_cast<int32_t>(guest::load_u32(base, timer)) > 0) {
      overlay_character_point(ctx, base, i, head - f32(base, 0x821CD7A4), x, y);
      ctx.r3 = anim_tick(base);
      ctx.f1 = x + f32(base, 0x821CE610);
      ctx.f2 = y;
      ctx.r6 = white;
      sub_8257ED38(ctx, base);
    }
    if (i == 0) continue;
    const uint8_t published = guest::load_u8(base, kLobbyPeerStates + 30 * i + 4);
    const int32_t kind = status_kind(peer_status(base, id), published);
    if (kind < 0) continue;
    const float height = head + f32(base, actor + kActorTagHeight);
    overlay_character_point(ctx, base, i, static_cast<float>(height * half), x, y);
    ctx.r3 = static_cast<uint32_t>(kind);
    ctx.f1 = x;
    ctx.f2 = y;
    ctx.r6 = white;
    sub_8257F110(ctx, base);
  }
}
