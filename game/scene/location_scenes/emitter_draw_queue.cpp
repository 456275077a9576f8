// The render-queue entry that draws a scene's live effect emitters.
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {
constexpr velra::game::location_scenes::QueueEntryRow kEmitterDraw{
    .list = 5, .word = 0, .callback = 0x825F6B50, .then_draw_step = 0};
}  // namespace

// r3 = a scene object: one entry for the emitter draw in list 5.
PPC_FUNC_IMPL(__imp__sub_826238A0) {
  velra::game::location_scenes::queue_entry(ctx, base, kEmitterDraw);
}
