// Stages of the online lobby scene that the render root runs: the draw walk
// of the lobby effect pool, and two stages not translated yet, which report
// their call and do nothing.
#include "online/lobby_scene/lobby_effects.h"
#include "online/lobby_scene/lobby_loading.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using namespace velra::game::online;

namespace {

constexpr uint32_t kCameraSlotIndex = 0x839BC4B8;  // current track slot of the scene timeline
constexpr uint32_t kCameraSlotsWord = 0x839BC490;  // address of its eight 4,144-byte slots
constexpr uint32_t kCameraSlotBytes = 4144;
constexpr uint32_t kEffectParentMatrix = 0x83CAB7D0;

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

PPC_FUNC_IMPL(__imp__sub_82576548) { unbuilt_routine(ctx, base, 0x82576548); }
PPC_FUNC_IMPL(__imp__sub_82577898) { unbuilt_routine(ctx, base, 0x82577898); }
