// The per-frame dispatch of the current location's scene object.
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/location_scene_objects.h"

using namespace velra::game;
namespace scn = velra::game::scene;

// r3 = scene stage block. Drives the scene object of the active slot's
// location: refreshes its slot data, counts the frame unless paused, runs the
// animated object, the slot's particle-pool reset and method +56 while the
// minigame flag is set, then method +16 and the scene/camera effect update.
// A table row without an object is skipped.
PPC_FUNC_IMPL(__imp__sub_825C27C8) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  const uint32_t object =
      scn::location_scene_object(base, static_cast<int32_t>(scn::slot_location(base, slot)), slot);
  if (object != 0) {
    guest::store_u32(base, object + scn::kSceneObjectData,
                     guest::load_u32(base, scn::kSlotDataWords + 4 * slot));
    if (guest::load_u32(base, block + scn::kStagePaused) == 0) {
      guest::store_u32(base, object + scn::kSceneObjectFrames,
                       guest::load_u32(base, object + scn::kSceneObjectFrames) + 1);
    }
    if (guest::load_u32(base, block + scn::kStageMinigame) != 0) {
      const uint32_t animated = guest::load_u32(base, scn::kAnimatedObject);
      if (animated != 0) {
        ctx.r3 = animated;
        sub_825AB408(ctx, base);
        guest::call_virtual(ctx, base, animated, 1);
        const uint32_t again = guest::load_u32(base, scn::kAnimatedObject);
        if (guest::load_u32(base, again + 144) != 0) {
          ctx.r3 = again;
          sub_825AB130(ctx, base);
        }
      }
      // The slot's particle pool is reset through the function table (the
      // entry a direct call reaches, hooks included).
      ctx.r3 = slot;
      guest::call_indirect(ctx, base, 0x82673698);
      guest::call_virtual(ctx, base, object, scn::kSceneMinigame);
    }
    guest::call_virtual(ctx, base, object, scn::kSceneFrame);
  }
  sub_82538048(ctx, base);
}
