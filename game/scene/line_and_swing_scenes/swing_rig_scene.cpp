// SwingRigScene, the 131-element scene: its load (elements, render target,
// instance set, screen texture) and the texture step with the scene's three
// effect surfaces.
#include "scene/location_scenes/instance_set_setup.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr ls::InstanceSetRow kInstances{.set = 0x82E50F80,
                                        .pointers = 0x834BF498,
                                        .indices = 0x82B78308,
                                        .count = 39,
                                        .storage = 0x83C87840,
                                        .storage_data = 0x82B78420,
                                        .records = 0x83C87BE0};

void instances(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ls::instance_set_setup(ctx, base, object, kInstances);
}

using namespace ls::steps;
constexpr ls::SceneStep kLoad[] = {
    load_props(0x82E4F9F0, 131),
    render_target(128),
    named(instances),
    call(0x8261D6A0),
};

constexpr ls::ScreenTextureRow kScreen{0, 0x834BF3C4, 0x83986228};
constexpr uint32_t kEffectSurfaces = 0x83C8C060;

}  // namespace

// Load of the scene (r3), once when it becomes current.
PPC_FUNC_IMPL(__imp__sub_8261C078) { ls::scene_steps(ctx, base, kLoad); }

// The 800 x 464 texture the element pass resolves into, then the scene's
// three effect surfaces.
PPC_FUNC_IMPL(__imp__sub_8261D6A0) {
  const uint32_t object = guest::r32(ctx.r3);
  ls::screen_texture(ctx, base, kScreen);
  ctx.r3 = kEffectSurfaces;
  ctx.r4 = guest::load_u32(base, object + 36);
  ctx.r5 = 2;
  guest::call_indirect(ctx, base, 0x82629760);
}
