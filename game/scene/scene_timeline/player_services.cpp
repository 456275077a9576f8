// Services of the scene-timeline player: a slot placed by a yaw angle and a
// position, camera poses copied between slots, and the ring of recent motion
// samples that the camera tracks' history mode reads back.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/timeline_records.h"

using namespace velra::game::engine;
using namespace velra::game::scene_timeline;

namespace {

constexpr guest::Global<uint8_t> kPauseByte{0x833B74B1};

constexpr uint32_t kPoseBlocks[3] = {offsetof(SceneTrackSlot, guideCamera),
                                     offsetof(SceneTrackSlot, secondCamera),
                                     offsetof(SceneTrackSlot, camera)};

// The slot of an index when it is below 8 and active, else 0.
uint32_t active_slot(const uint8_t* base, uint32_t player, uint32_t index) {
  if (index >= static_cast<uint32_t>(kSlotCount)) return 0;
  const uint32_t slot = slot_address(base, player, index);
  return guest::load_u32(base, slot + offsetof(SceneTrackSlot, active)) != 0 ? slot : 0;
}

}  // namespace

// ---- Slot placement: r3 = player, r4 = slot index, f1 = yaw in radians, v1 =
// position.
// basis (+448) = Y rotation of the yaw x the translation to (x, y, z, 1).
// Result r3 = 1, or 0 for an index of 8 or more or an inactive slot.
PPC_FUNC_IMPL(__imp__sub_82418DC0) {
  const uint32_t slot = active_slot(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
  if (slot == 0) {
    ctx.r3 = 0;
    return;
  }
  const Vec4 position = vreg(ctx, 1);
  Mat4 rotation;
  {
    guest::Frame frame(ctx, base, 0xA0);
    ctx.r3 = frame.local(0x50);
    sub_82417A58(ctx, base);
    rotation = load_mat4(base, frame.local(0x50));
  }
  Mat4 translation{};
  for (int i = 0; i < 4; ++i) translation.m[i][i] = 1.0f;
  translation.m[3][0] = position[0], translation.m[3][1] = position[1];
  translation.m[3][2] = position[2];
  store_mat4(base, slot + offsetof(SceneTrackSlot, cameraFrame), multiply(rotation, translation));
  ctx.r3 = 1;
}

// ---- Pose copy between slots of the player at 0x82E203F0: r4 = source
// index, r5 = destination index, r6 = mask (bit 0 `guideCamera`, bit 1 `secondCamera`,
// bit 2 `camera`). Result r3 = 1 after copying, 0 when either slot
// is out of range or inactive.
PPC_FUNC_IMPL(__imp__sub_82418F70) {
  const uint32_t player = kTimelinePlayerAddress(base);
  const uint32_t from = active_slot(base, player, guest::r32(ctx.r4));
  const uint32_t to = from == 0 ? 0 : active_slot(base, player, guest::r32(ctx.r5));
  if (to == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t mask = guest::r32(ctx.r6);
  for (uint32_t bit = 0; bit < 3; ++bit) {
    if (mask & (1u << bit))
      guest::copy_guest(base, to + kPoseBlocks[bit], from + kPoseBlocks[bit], 64);
  }
  ctx.r3 = 1;
}

// ---- Motion history recorder: r3 = player. Unless the game is paused, copies
// every group's and row's source vector into the ring at the write index
// (player +185328), then advances the index modulo 192. The index therefore
// names the oldest sample after each recording. No result.
PPC_FUNC_IMPL(__imp__sub_824190F8) {
  if (kPauseByte(base) != 0) return;
  const uint32_t player = guest::r32(ctx.r3);
  const uint32_t i = guest::load_u32(base, player + kHistoryIndex);
  for (uint32_t b = 0; b < kHistoryBlocks; ++b) {
    for (uint32_t j = 0; j < kHistoryRows; ++j) {
      guest::copy_guest(base, history_entry(player, b, j, i), history_source(b, j), 16);
    }
  }
  guest::store_u32(base, player + kHistoryIndex, (i + 1) % kHistoryLength);
}
