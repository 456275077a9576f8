// Set-up of the mesh deformation front-end's workers: the four shape-blend
// workers (indexes 0, 1, 2 and 4), the geometry queue reset, and the model
// layer's two worker families.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

PPC_FUNC_IMPL(__imp__sub_8248D6F0) {
  struct Start {
    uint32_t params, index;
  };
  constexpr Start kShapeBlend[4] = {
      {0x82E229F8, 0}, {0x82E22A38, 1}, {0x82E22A78, 2}, {0x82E22AF8, 4}};
  for (const Start& s : kShapeBlend)
    start_worker_thread(ctx, base, 0x824B3D90, s.params, 1, s.index);
  sub_824894C0(ctx, base);
  sub_82489848(ctx, base);
  sub_824AFB70(ctx, base);
}

// Shape-blend worker: r3 = its start record. Each round it signals its done
// event, waits for its go event and its gates, then takes jobs from the
// shape-blend queue and runs each until the queue has none left. It ends
// only when its turn can no longer be waited for (its events gone).
PPC_FUNC_IMPL(__imp__sub_824B3D90) {
  const uint32_t params = r32(ctx.r3);
  while (worker_wait_for_frame(ctx, base, params)) {
    for (;;) {
      sub_824B3E88(ctx, base);
      const uint32_t job = r32(ctx.r3);
      if (job == 0) break;
      ctx.r3 = job;
      sub_824B3198(ctx, base);
    }
  }
}
