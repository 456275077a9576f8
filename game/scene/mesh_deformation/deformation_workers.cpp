// Set-up of the mesh deformation front-end's workers: the four shape-blend
// workers (indexes 0, 1, 2 and 4), the geometry queue reset, and the model
// layer's two worker families. The workers' frame work is not translated yet.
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

PPC_FUNC_IMPL(__imp__sub_824B3D90) { unbuilt_worker_loop(ctx, base, r32(ctx.r3), 0x824B3D90); }
