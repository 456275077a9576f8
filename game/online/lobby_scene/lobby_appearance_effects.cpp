// The appearance effects of the lobby characters: a character that comes
// into view, changes its visibility or leaves while shown gets one effect of
// the lobby's effect pool, on itself or at the place it stood. The table of
// 0x8349E1D4 remembers each slot's occupancy and last seen state, so that
// every change starts one effect and an unchanged state none.
#include "online/lobby_scene/lobby_appearance.h"
#include "online/lobby_scene/lobby_effects.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kHalf = 0x820BD90C;  // also the height an effect is raised by

uint8_t slot_status(uint8_t* base, uint32_t slot) { return actor_state(base, slot).status; }

// An effect that follows character `slot`.
void character_effect(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = kLobbyEffectPool;
  ctx.r4 = lobby_actor_address(slot);
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, kEffectUnit);
  ctx.f2 = guest::load_f32(base, kZero);
  ctx.f3 = guest::load_f32(base, kHalf);
  sub_82567E80(ctx, base);
}

// An effect at the place character `slot` stood, raised by the half.
void position_effect(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const LobbyActor& a = lobby_actor(base, slot);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t v = frame.local(0x50);
  guest::store_f32(base, v, a.x);
  guest::store_f32(base, v + 4, a.y + guest::load_f32(base, kHalf));
  guest::store_f32(base, v + 8, a.z);
  guest::store_f32(base, v + 12, guest::load_f32(base, kUnit));
  ctx.v[1] = guest::load_v128(base, v);
  ctx.r3 = kLobbyEffectPool;
  ctx.r4 = 0;
  ctx.f1 = guest::load_f32(base, kEffectUnit);
  sub_82567FE8(ctx, base);
}

}  // namespace

void fill_lobby_appearance(uint8_t* base, uint32_t table) {
  LobbyAppearanceTable& t = lobby_appearance(base, table);
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    AppearanceSlot& s = t.slots[i];
    s.occupied = lobby_actor(base, i).slot_in_use;
    if (s.occupied != 0) s.unseen = unseen_state(slot_status(base, i));
  }
  t.enabled = 1;
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Per-frame watch: r3 = the appearance table. While the table is enabled,
// every occupied slot (in slot order) whose character's visibility differs
// from the state last seen starts an effect on that character and keeps
// the new state. Empty slots are skipped.
PPC_FUNC_IMPL(__imp__sub_8258B720) {
  const uint32_t table = guest::r32(ctx.r3);
  if (lobby_appearance(base, table).enabled == 0) return;
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    AppearanceSlot& s = lobby_appearance(base, table).slots[i];
    if (s.occupied == 0) continue;
    const uint8_t now = unseen_state(slot_status(base, i));
    if (s.unseen == now) continue;
    character_effect(ctx, base, i);
    s.unseen = now;
  }
}

// Occupancy change: r3 = the appearance table, r4 = the slot (0 to 16;
// others are ignored), r5 = its new occupied value (low byte). While the
// table is enabled and the value changes: a character taking the slot starts
// an effect on itself if it shows (else it is only marked not shown); a
// slot freed while its character was shown starts an effect at the place it
// stood.
PPC_FUNC_IMPL(__imp__sub_8258B808) {
  const uint32_t table = guest::r32(ctx.r3);
  const uint32_t slot = guest::r32(ctx.r4);
  const auto value = static_cast<uint8_t>(ctx.r5);
  LobbyAppearanceTable& t = lobby_appearance(base, table);
  if (t.enabled == 0 || slot >= kLobbyActorRecords) return;
  AppearanceSlot& s = t.slots[slot];
  if (s.occupied == value) return;
  s.occupied = value;
  if (value != 0) {
    const uint8_t state = unseen_state(slot_status(base, slot));
    if (state == 0) character_effect(ctx, base, slot);
    s.unseen = state;
  } else if (s.unseen == 0) {
    position_effect(ctx, base, slot);
  }
}
