// CreatureLocation: its ambient sounds, which start unless they already run
// for this location, and the method that first re-runs the deformation
// set-up of the location's model instance.
#include "scene/location_scenes/ambient_sounds.h"
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;

constexpr ls::AmbientSoundsRow kCreatureSounds{.events = 0x82B7A7FC, .unless_running = true};
constexpr ls::ThunkRow kCreatureSoundsMethod{0x8260CB00};
constexpr uint32_t kInstanceHandle = 176;
constexpr uint32_t kDeformationSetup = 0x824AEF68;

}  // namespace

// r3 = the location object: the three ambient sound events start, unless
// the mode byte is 1 and the timing block holds this object's location code.
PPC_FUNC_IMPL(__imp__sub_8260CB00) { ls::ambient_sounds(ctx, base, kCreatureSounds); }

// The location's sounds method.
PPC_FUNC_IMPL(__imp__sub_82607228) { ls::thunk_method(ctx, base, kCreatureSoundsMethod); }

// r3 = the location object: the deformation set-up of its model instance
// (+176), then its ambient sounds.
PPC_FUNC_IMPL(__imp__sub_82606730) {
  const uint32_t object = guest::r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, object + kInstanceHandle);
  guest::call_indirect(ctx, base, kDeformationSetup);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x8260CB00);
}
