// Publication of the local lobby character's state: once a hub call the
// character in slot 0 is packed into its 30-byte ActorStateRecord, which the
// session layer stores in the local member's peer record and sends to the
// others when something they must react to has changed.
#include "guest.h"
#include "online/lobby_scene/lobby_actor.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kPositionScale = 0x821E3314;  // float: world units to published units

// LobbyScene words read here.
constexpr uint32_t kSceneMenuMode = 4;         // non-zero while a lobby menu is open
constexpr uint32_t kScenePublishRequest = 60;  // non-zero forces a send; cleared here
constexpr uint32_t kSceneKeyboardPending = 80;

// The status bits whose change is news for the other members.
constexpr uint8_t kWatchedStatus =
    kStatusLoadingOther | kStatusHidden | kStatusTyping | kStatusMenuOpen;

// Whether a remote character has been assigned and loaded but not yet placed.
bool other_character_loading(uint8_t* base) {
  for (uint32_t k = 1; k < kLobbyActorRecords; ++k) {
    const LobbyActor& a = lobby_actor(base, k);
    if (a.slot_in_use != 0 && a.model_loaded != 0 && a.present == 0) return true;
  }
  return false;
}

// The low half of the published position: the product rounded to single,
// then truncated to 32 bits with the guest's saturation.
int16_t published_coordinate(float value, float scale) {
  return static_cast<int16_t>(static_cast<uint16_t>(guest::to_s32(value * scale)));
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- Publication of the local character: r3 = the LobbyScene. Nothing
// happens before a member is assigned to slot 0 (+464). The record is sent
// (r4 = 1 to the session's copy routine) on the first build, on a request in
// LobbyScene +60 (cleared here), and when a watched status bit, the target
// yaw, the animation request or the packed look byte differs from what the
// record last carried; position, animation word and clock, and appearance
// are refreshed every build but travel only with such a send.
PPC_FUNC_IMPL(__imp__sub_82577938) {
  const uint32_t scene = guest::r32(ctx.r3);
  const LobbyActor& local = lobby_actor(base, 0);
  if (local.slot_in_use == 0) return;
  ActorStateRecord& record = actor_state(base, 0);

  bool changed = false;
  if (guest::load_u32(base, scene + kScenePublishRequest) != 0) {
    changed = true;
    guest::store_u32(base, scene + kScenePublishRequest, 0);
  }
  if (record.built == 0) changed = true;

  uint8_t status = other_character_loading(base) ? kStatusLoadingOther : 0;
  if (local.present == 0 || local.hidden != 0) status |= kStatusHidden;
  if (guest::load_u32(base, scene + kSceneMenuMode) != 0) status |= kStatusMenuOpen;
  if (guest::load_u32(base, scene + kSceneKeyboardPending) != 0) status |= kStatusTyping;
  if (((status ^ record.status) & kWatchedStatus) != 0) changed = true;

  const uint8_t look = static_cast<uint8_t>(((local.colour_index & 15) << 4) | (local.option_b & 15));
  if (local.target_yaw != record.target_yaw) changed = true;
  if (local.requested_action != record.animation_request) changed = true;
  if (look != record.look) changed = true;

  const uint32_t actor = lobby_actor_address(0);
  guest::copy_guest(base, actor_state_address(0) + offsetof(ActorStateRecord, appearance),
                    actor + offsetof(LobbyActor, body_id), sizeof(record.appearance));
  record.animation_request = local.requested_action;
  record.look = look;
  record.animation = static_cast<int16_t>(guest::load_u32(base, actor + 200));
  record.clock = static_cast<int16_t>(guest::load_u32(base, actor + 124));
  const float scale = guest::load_f32(base, kPositionScale);
  record.x = published_coordinate(local.x, scale);
  record.z = published_coordinate(local.z, scale);
  record.target_yaw = local.target_yaw;
  record.built = 1;
  record.status = status | kStatusPresent;

  ctx.r3 = actor_state_address(0);
  ctx.r4 = changed ? 1 : 0;
  sub_82522C18(ctx, base);
}
