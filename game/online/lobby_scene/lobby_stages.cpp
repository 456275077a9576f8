// Stages of the online lobby scene that the render root runs: the draw walk
// of the lobby effect pool, the characters snapped to the floor and queued,
// and the marker over the local player's character.
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_effects.h"
#include "online/lobby_scene/lobby_loading.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kCameraSlotIndex = 0x839BC4B8;  // current track slot of the scene timeline
constexpr uint32_t kCameraSlotsWord = 0x839BC490;  // address of its eight 4,144-byte slots
constexpr uint32_t kCameraSlotBytes = 4144;
constexpr uint32_t kEffectParentMatrix = 0x83CAB7D0;

constexpr uint32_t kSceneObject = 0x82E2DB50;  // slot 11 answers the floor height at a point
constexpr uint32_t kFloorQuerySlot = 11;
constexpr uint32_t kFloorQueryStart = 0x82064494;
constexpr uint32_t kActorHeadHeight = 332;

constexpr uint32_t kMarkerModel = 0x839427B4;  // handle of the marker model, 0 while not loaded
constexpr uint32_t kMarkerBaseMatrix = 0x82B77110;
constexpr uint32_t kMarkerHeightOffset = 0x821CE85C;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kHiddenSceneCamera = 0x82B89960;
constexpr uint32_t kShownSceneCamera = 0x82B8A9E0;
constexpr uint32_t kRenderState = 0x83DC7510;
constexpr uint32_t kModelDrawMethods = 0x822A78C4;  // method table of every model draw command
constexpr uint32_t kModelDrawCommandBytes = 20;

// Entry 1 of a model data table block (count +32, table +44) when the block
// holds two or more entries, else 0.
uint32_t second_table_entry(const uint8_t* base, uint32_t data, uint32_t block_word) {
  const uint32_t block = data + guest::load_u32(base, data + block_word);
  if (guest::load_u32(base, block + 32) < 2) return 0;
  return guest::load_u32(base, guest::load_u32(base, block + 44) + 4);
}

}  // namespace

// ---- Draw walk of the lobby effect pool r3: every active node, first to
// last, is drawn under a copy of the matrix at 0x83CAB7D0 (passed by value
// in r4 to r10 and the doubleword at r1 + 88) with v1 = the camera position
// of the current track slot (four zero components when the slot index is 8
// or more or the slot is not active); a draw that answers 0 ends the walk.
PPC_FUNC_IMPL(__imp__sub_82568588) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t pool = guest::r32(ctx.r3);
  guest::v128 view;
  const uint32_t slot_index = guest::load_u32(base, kCameraSlotIndex);
  const uint32_t slot = guest::load_u32(base, kCameraSlotsWord) + kCameraSlotBytes * slot_index;
  if (slot_index < 8 && guest::load_u32(base, slot + 3620) != 0) {
    view = guest::load_v128(base, slot + 192);
  } else {
    for (auto& lane : view.u32) lane = guest::load_u32(base, kLobbyZero);
  }
  // The matrix's home in the outgoing parameter area: doublewords 0 to 6
  // travel in r4 to r10, doubleword 7 stays at r1 + 88.
  const uint32_t home = frame.local(32);
  uint32_t node = lobby_effect_pool(base, pool).active;
  while (node != 0) {
    guest::copy_guest(base, home, kEffectParentMatrix, 64);
    for (uint32_t k = 0; k < 7; ++k) (&ctx.r4)[k] = guest::load_u64(base, home + 8 * k);
    ctx.r3 = node;
    ctx.v[1] = view;
    sub_82567BE8(ctx, base);
    if (guest::r32(ctx.r3) == 0) break;
    node = lobby_effect_node(base, node).next;
  }
}

// ---- Characters on the floor: r3 is not read (the LobbyScene); r4 = the
// pass word (0 from the render root, 1 from a location scene's off-screen
// pass), handed on to the per-character draw. Every shown character (byte +0
// set, +479 clear), slot 0 to 16, takes the floor height the scene object
// answers at its x and z as its height +28, then is drawn, so each pass draws
// it standing on the current floor.
PPC_FUNC_IMPL(__imp__sub_82577898) {
  guest::Frame frame(ctx, base, 0x70);
  const uint64_t pass = ctx.r4;
  const float start = guest::load_f32(base, kFloorQueryStart);
  for (uint32_t k = 0; k < kLobbyActorRecords; ++k) {
    LobbyActor& actor = lobby_actor(base, k);
    if (actor.present == 0 || actor.hidden != 0) continue;
    ctx.f1 = actor.x;
    ctx.f2 = actor.z;
    ctx.f3 = start;
    ctx.r6 = 0;
    guest::call_virtual(ctx, base, kSceneObject, kFloorQuerySlot);
    actor.y = static_cast<float>(ctx.f1);
    ctx.r3 = lobby_actor_address(k);
    ctx.r4 = pass;
    sub_8256CCB0(ctx, base);
  }
}

// ---- Marker over the local player's character r3 (its LobbyActor): the
// marker model (handle word 0x839427B4; nothing while it is 0) is placed at
// the character's head height less the offset at 0x821CE85C, turned with the
// drawing facing +16, and one model draw command of element (1, 0) is queued
// with part entry 1 and material entry 1 of the model's tables (0 where a
// table holds fewer than two entries). A failed scratch allocation skips the
// queueing for this frame. No result.
PPC_FUNC_IMPL(__imp__sub_82576548) {
  const uint32_t a = guest::r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, kMarkerModel);
  if (handle == 0) return;
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t translation = frame.local(0x80);
  const uint32_t world = frame.local(0xC0);
  const uint32_t chain = frame.local(0x100);
  const LobbyActor& actor = guest::at<LobbyActor>(base, a);

  sub_8262CC10(ctx, base);
  guest::copy_guest(base, kCurrentMatrix, kMarkerBaseMatrix, 64);
  const float head = actor.y + guest::load_f32(base, a + kActorHeadHeight);
  ctx.r3 = translation;
  ctx.f1 = actor.x;
  ctx.f2 = head - guest::load_f32(base, kMarkerHeightOffset);
  ctx.f3 = actor.z;
  sub_8278E0F8(ctx, base);
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = translation;
  ctx.r5 = kCurrentMatrix;
  sub_8278DBE0(ctx, base);
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = actor.heading;
  sub_8262C540(ctx, base);
  guest::copy_guest(base, world, kCurrentMatrix, 64);
  sub_8262CC70(ctx, base);

  ctx.r3 = lobby_scene(base).shown == 0u ? kHiddenSceneCamera : kShownSceneCamera;
  ctx.r4 = 0;
  sub_82545A68(ctx, base);
  ctx.r3 = kRenderState;
  sub_82745E08(ctx, base);
  const uint32_t snapshot = guest::r32(ctx.r3);

  // The element's matrix by value: doublewords 0 to 6 in r4 to r10, the last
  // at r1 + 88; element (1, 0) in the words at r1 + 100 and r1 + 108.
  for (uint32_t k = 0; k < 7; ++k) (&ctx.r4)[k] = guest::load_u64(base, world + 8 * k);
  guest::store_u64(base, frame.local(88), guest::load_u64(base, world + 56));
  guest::store_u32(base, frame.local(100), 1);
  guest::store_u32(base, frame.local(108), 0);
  ctx.r3 = handle;
  sub_82758940(ctx, base);

  ctx.r3 = kModelDrawCommandBytes;
  sub_8275A6E0(ctx, base);
  const uint32_t command = guest::r32(ctx.r3);
  if (command == 0) return;
  const uint32_t model = guest::load_u32(base, handle);
  ctx.r3 = model;
  ctx.r4 = 1;
  ctx.r5 = 0;
  sub_82757F20(ctx, base);
  const uint32_t matrix = guest::r32(ctx.r3);
  const uint32_t data = guest::load_u32(base, model);
  guest::store_u32(base, command, kModelDrawMethods);
  guest::store_u32(base, command + 4, 0);
  guest::store_u32(base, command + 8, second_table_entry(base, data, 36));
  guest::store_u32(base, command + 12, matrix);
  guest::store_u32(base, command + 16, snapshot);

  guest::store_u32(base, chain, command);
  guest::store_u32(base, chain + 4, command);
  ctx.r3 = chain;
  ctx.r4 = second_table_entry(base, data, 52);
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_8275AF58(ctx, base);
}
