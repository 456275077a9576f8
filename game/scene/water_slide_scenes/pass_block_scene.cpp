// PropSceneG: its 21 props, placed at the identity and drawn every frame with
// the table pass block filled for the frame's render pass.
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::store_f32;

constexpr uint32_t kPropSceneGProps = 0x82E45F80;
constexpr uint32_t kPropSceneGPropCount = 21;
constexpr uint32_t kPropSceneGPassBlock = 0x83456630;
constexpr uint32_t kPropSceneGZero = 0x823E9434;
constexpr uint32_t kPropSceneGShade = 0x82200800;
constexpr uint32_t kPropSceneGPassValue = 0x8228BD50;
constexpr uint32_t kPropSceneGQueuePass = 0x825409F0;

constexpr SceneStep kPropSceneGLoad[] = {
    steps::load_props(kPropSceneGProps, kPropSceneGPropCount),
};
constexpr SceneStep kPropSceneGStart[] = {steps::identity_props(kPropSceneGPropCount)};

void prop_scene_g_store_vector(uint8_t* base, uint32_t at, float xyz, float w) {
  for (uint32_t k = 0; k < 3; ++k) store_f32(base, at + 4 * k, xyz);
  store_f32(base, at + 12, w);
}

// The pass block: flag 1, its value, the vectors at +16, +0 and +32 in this
// order; then the block's render pass is queued.
void prop_scene_g_pass(PPCContext& ctx, uint8_t* base, uint32_t) {
  const float zero = load_f32(base, kPropSceneGZero);
  const float unit = load_f32(base, kPropDrawUnit);
  const float shade = load_f32(base, kPropSceneGShade);
  guest::store_u32(base, kPropSceneGPassBlock + 48, 1);
  store_f32(base, kPropSceneGPassBlock + 52, load_f32(base, kPropSceneGPassValue));
  prop_scene_g_store_vector(base, kPropSceneGPassBlock + 16, unit, zero);
  prop_scene_g_store_vector(base, kPropSceneGPassBlock + 0, shade, zero);
  prop_scene_g_store_vector(base, kPropSceneGPassBlock + 32, unit, zero);
  ctx.r3 = 0;
  ctx.r4 = 2;
  guest::call_indirect(ctx, base, kPropSceneGQueuePass);
}

constexpr PropDrawRow kPropSceneGDraw{.prop_count = kPropSceneGPropCount,
                                      .draw_clears_r5 = true,
                                      .after_props = prop_scene_g_pass,
                                      .props_only = true};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Load: r3 = the scene object; the props take the slot's asset handle.
PPC_FUNC_IMPL(__imp__sub_82603BA8) { scene_steps(ctx, base, kPropSceneGLoad); }

// Start: r3 = the scene object; every prop at the identity.
PPC_FUNC_IMPL(__imp__sub_82603C18) { scene_steps(ctx, base, kPropSceneGStart); }

// Draw: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82603CD8) { prop_draw(ctx, base, kPropSceneGDraw); }
