// PropSceneA: the texture flipbook of its model.
#include "guest.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kPropSceneAFlipbook = 0x82B7B360;
// Only a frame that advances the flipbook binds its texture.
constexpr TextureFrameAnimRow kPropSceneAFlipbookRow{kPropSceneAFlipbook, 1, true};
constexpr ValueRow kPropSceneANothing{ValueKind::kNothing};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Flipbook step: r3 = the scene object; every period-th frame the next
// texture of the list goes into its material slot; nothing while paused.
PPC_FUNC_IMPL(__imp__sub_826026E0) { texture_frame_anim(ctx, base, kPropSceneAFlipbookRow); }

// An empty method of the class: returns at once.
PPC_FUNC_IMPL(__imp__sub_826027A8) { value_method(ctx, base, kPropSceneANothing); }
