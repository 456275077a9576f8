// PropSceneC: its 291 props, loaded once and drawn every frame.
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kPropSceneCProps = 0x82E41CBC;
constexpr uint32_t kPropSceneCPropCount = 291;

constexpr SceneStep kPropSceneCLoad[] = {
    steps::load_props(kPropSceneCProps, kPropSceneCPropCount),
};

// The draw asks the frame to skip its closing capture, then draws every prop
// as it stands.
constexpr PropDrawRow kPropSceneCDraw{.prop_count = kPropSceneCPropCount,
                                      .draw_clears_r5 = true,
                                      .view_mode_transform = false,
                                      .opening_call = 0x8254B018};

// Reset: every prop at the identity.
constexpr SceneStep kPropSceneCReset[] = {
    steps::identity_props(kPropSceneCPropCount),
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Load: r3 = the scene object; the props take the slot's asset handle.
PPC_FUNC_IMPL(__imp__sub_82603230) { scene_steps(ctx, base, kPropSceneCLoad); }

// Draw: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82603360) { prop_draw(ctx, base, kPropSceneCDraw); }

// Reset method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826032A0) { scene_steps(ctx, base, kPropSceneCReset); }
