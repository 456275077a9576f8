// The lobby's per-frame character step: the animation requests, the turn of
// every character toward its target yaw, then the character stages in their
// fixed order (clocks, room collision, pad steering, publication, poses, the
// per-character update, overlay placement and the selection cursor).
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kRoomCollision = 0x82B897D0;
constexpr int32_t kTurnStep = 5461;  // 30 degrees of the 65,536-unit turn, rounded down
constexpr int32_t kHalfTurn = 32768;

}  // namespace

namespace velra::game::online {

// The yaw after one frame's turn from `yaw` toward `target`: the target
// itself (the whole word) once it is less than 30 degrees away, else one
// 30-degree step the shorter way (half a turn keeps the sign of the
// difference), as a 16-bit angle.
uint32_t turned_yaw(uint32_t yaw, uint32_t target) {
  int32_t d = static_cast<int32_t>(target & 0xFFFF) - static_cast<int32_t>(yaw & 0xFFFF);
  if (d > kHalfTurn)
    d -= 65536;
  else if (d < -kHalfTurn)
    d += 65536;
  if (d < kTurnStep && d > -kTurnStep) return target;
  return (yaw + (d > 0 ? kTurnStep : 65536 - kTurnStep)) & 0xFFFF;
}

}  // namespace velra::game::online

// Actor loop: r3 = the LobbyScene, r4 = its menu result word +120 (its low
// byte is the menu byte: non-zero while a lobby menu or the keyboard is up).
// Runs the animation step, turns each active character by at most 30
// degrees toward its target yaw, then the character stages; publishes the
// local character's state unless this hub call already did (+40), and sets
// +100 once the selected slot (+92) is active.
PPC_FUNC_IMPL(__imp__sub_82578390) {
  const uint32_t at = r32(ctx.r3);
  const uint64_t menu_word = ctx.r4;
  const uint32_t menu = r32(ctx.r4) & 0xFF;
  LobbyScene& scene = lobby_scene(base, at);
  ctx.r3 = at;
  ctx.r4 = menu_word;
  sub_8256B930(ctx, base);
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    LobbyActor& actor = lobby_actor(base, k);
    if (actor.present == 0 || actor.yaw == actor.target_yaw) continue;
    actor.yaw = turned_yaw(actor.yaw, actor.target_yaw);
  }
  sub_8256B118(ctx, base);
  ctx.r3 = kRoomCollision;
  sub_82572C10(ctx, base);
  ctx.r3 = menu;
  ctx.r4 = kLobbyActorBase;
  sub_8256B268(ctx, base);
  if (scene.published == 0) {
    ctx.r3 = at;
    sub_82577938(ctx, base);
    scene.published = 1;
  }
  sub_8256B198(ctx, base);
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    if (lobby_actor(base, k).present == 0) continue;
    ctx.r3 = lobby_actor_address(k);
    sub_8256BDC0(ctx, base);
  }
  ctx.r3 = at;
  ctx.r4 = menu;
  sub_8257A438(ctx, base);
  sub_82576350(ctx, base);
  // The selected slot word is the cursor's; a value past the 17 records
  // names no character.
  const uint32_t selected = scene.selected_slot;
  if (selected < kLobbyActorRecords && lobby_actor(base, selected).present != 0)
    scene.selected_active = 1;
}
