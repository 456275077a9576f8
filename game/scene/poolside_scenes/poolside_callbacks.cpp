// The poolside scene's callbacks reached through its data: the scene-state
// tests of its prop callback table, the effect render-state hook, the queued
// draw of prop 141, the motion step of its four drifting records and the
// gather of the characters' root positions.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/poolside_scenes/poolside_prop_lists.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kDaySlotOpen = 0x826B7B10;

constexpr uint16_t kWaveEventIds[] = {145};
constexpr EventTestRow kAnyEventOrGameMode{nullptr, 0, true, true};
constexpr EventTestRow kAnyEvent{nullptr, 0, false, true};
constexpr EventTestRow kWaveEvent{kWaveEventIds, 1, true};

// A running event or game mode 2; else the match event (2) while events are on.
void event_or_match(PPCContext& ctx, uint8_t* base) {
  event_test(ctx, base, kAnyEventOrGameMode);
  if (ctx.r3 != 0) return;
  ctx.r3 = load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == 2 ? 1 : 0;
}

// A running event; else whether the day's time slot is open.
void event_or_open_slot(PPCContext& ctx, uint8_t* base) {
  event_test(ctx, base, kAnyEvent);
  if (ctx.r3 != 0) return;
  guest::call_indirect(ctx, base, kDaySlotOpen);
  ctx.r3 = guest::r32(ctx.r3) != 0 ? 1 : 0;
}

constexpr uint32_t kSceneEffect = 0x83C653D0;
constexpr uint32_t kEffectRenderStates = 0x8262AB40;

void effect_render_states(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSceneEffect;
  guest::call_indirect(ctx, base, kEffectRenderStates);
}
constexpr RenderHookRow kEffectStatesHook{effect_render_states, kHookRenderStates};

constexpr uint32_t kMatrixSlots = 0x83DC7260;
constexpr uint32_t kPublishMatrix = 0x82740E08;
constexpr uint32_t kOwnerNodeKind = 0x823C0ADC;
constexpr uint32_t kQueuedProp = 141;

// The queued draw of prop 141 (r4 = the scene object): the identity as world
// matrix 2, then the prop's model draw with its command and an owner node.
void queued_prop_draw(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 128);
  ctx.r3 = kMatrixSlots;
  ctx.r4 = 2;
  engine::pass_matrix(ctx, base, kIdentityMatrix, 2);
  guest::call_indirect(ctx, base, kPublishMatrix);

  const uint32_t list = frame.local(112);
  poolside::open_pass_list(ctx, base, object, kQueuedProp, list);
  const uint32_t owner[3] = {kOwnerNodeKind, 0, object};
  poolside::append_scratch_node(ctx, base, list, owner, 3);
  poolside::queue_list(ctx, base, scene_prop(base, object, kQueuedProp), list);
}

constexpr uint32_t kDriftRecords = 0x83C6D010;  // four of 80 bytes
constexpr uint32_t kDriftZero = 0x823E9434;
constexpr uint32_t kDriftScale = 0x8228A57C;
constexpr uint32_t kFieldSample = 0x825C9D08;
constexpr uint32_t kMotionPush = 0x825B76B8;
constexpr uint32_t kMotionStep = 0x825B74B0;

// Each record samples the scene's force field at its position (index i, all
// sources), scales the sample and is pushed by it and stepped.
void drift_step(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 144);
  const uint32_t result = frame.local(96), position = frame.local(112);
  const float zero = load_f32(base, kDriftZero), scale = load_f32(base, kDriftScale);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t record = kDriftRecords + 80 * i;
    guest::copy_guest(base, position, record, 16);
    for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, result + 4 * l, zero);
    ctx.r3 = result;
    ctx.r4 = i;
    ctx.r5 = position;
    ctx.r6 = guest::sign_extend(-1);
    guest::call_indirect(ctx, base, kFieldSample);
    guest::v128 push{};
    for (int l = 0; l < 4; ++l)
      guest::v128_set_element(push, l,
                              load_f32(base, result + 4 * static_cast<uint32_t>(l)) * scale);
    ctx.r3 = record;
    ctx.v[1] = push;
    guest::call_indirect(ctx, base, kMotionPush);
    ctx.r3 = record;
    guest::call_indirect(ctx, base, kMotionStep);
  }
}

constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each
constexpr uint32_t kCharacterRoots = 0x833B5340;   // 2048 bytes apart
constexpr uint32_t kCharacterCount = 4;

// The root positions of the present characters, packed from r3 + 16, and
// their count at r3 + 160. Each copy is an aligned vector store.
void gather_roots(PPCContext& ctx, uint8_t* base) {
  const uint32_t out = guest::r32(ctx.r3);
  uint32_t n = 0;
  for (uint32_t k = 0; k < kCharacterCount; ++k) {
    if (guest::load_u8(base, kCharacterStates + 152 * k + 10) == 0) continue;
    guest::copy_guest(base, (out + 16 + 16 * n) & ~15u, kCharacterRoots + 2048 * k, 16);
    ++n;
  }
  store_u32(base, out + 160, n);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Scene-state tests of the prop callback table.
PPC_FUNC_IMPL(__imp__sub_825E7728) { event_test(ctx, base, kAnyEventOrGameMode); }
PPC_FUNC_IMPL(__imp__sub_825E7758) { event_or_match(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E77E8) { event_test(ctx, base, kWaveEvent); }
PPC_FUNC_IMPL(__imp__sub_825E7828) { event_or_open_slot(ctx, base); }
// Effect render-state hook: the scene effect's states, then the next hook.
PPC_FUNC_IMPL(__imp__sub_825E8958) { render_hook(ctx, base, kEffectStatesHook); }
PPC_FUNC_IMPL(__imp__sub_825E89C0) { queued_prop_draw(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825F1920) { drift_step(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E7468) { gather_roots(ctx, base); }
