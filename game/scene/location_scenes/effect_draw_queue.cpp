// The render-queue command of the location scenes' effect-emitter draw: a
// scene object queues it once per draw, and the queue's flush later runs the
// emitter draw with the object in r4.
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {
constexpr velra::game::location_scenes::QueueEntryRow kEmitterDrawEntry{
    .list = 5, .word = 0, .callback = 0x825F6B50, .then_draw_step = 0};
}  // namespace

PPC_FUNC_IMPL(__imp__sub_826238A0) {
  velra::game::location_scenes::queue_entry(ctx, base, kEmitterDrawEntry);
}
