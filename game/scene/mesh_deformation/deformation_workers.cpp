// Set-up of the mesh deformation front-end, once before the first frame:
// its globals cleared, the shape-blend job queue switched to a fresh list,
// the four shape-blend workers started (indexes 0, 1, 2 and 4, on hardware
// threads 1, 2, 3 and 5), the geometry queue and the 25 per-character
// resource slots reset, the model layers' own workers and render resources
// set up, and every character slot's root matrix and reset marker put back.
#include "core/main_loop/main_loop.h"
#include "scene/mesh_deformation/deformation_render.h"

using namespace velra::game;
namespace dfm = velra::game::deformation;

PPC_FUNC_IMPL(__imp__sub_8248D6F0) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, dfm::kRenderWaitWords + 4 * i, 0);
  guest::store_u32(base, dfm::kWorkerJobIndex, 0);
  sub_824B3E18(ctx, base);
  for (const uint32_t index : {0u, 1u, 2u, 4u})
    start_worker_thread(ctx, base, dfm::kWorkerLoop,
                        dfm::kWorkerParams + dfm::kWorkerParamsSize * index, 1, index);
  sub_824894C0(ctx, base);
  for (uint32_t i = 0; i < dfm::kResourceSlotCount; ++i) {
    ctx.r3 = i;
    sub_82472138(ctx, base);
  }
  sub_82489848(ctx, base);
  sub_824AEC10(ctx, base);
  sub_824AFB70(ctx, base);
  sub_824B7098(ctx, base);
  sub_824B7A40(ctx, base);
  sub_824B5BC0(ctx, base);
  const uint32_t unit = guest::load_u32(base, dfm::kUnitWeight);
  for (uint32_t c = 0; c < dfm::kCharacterSlots; ++c) {
    guest::store_u32(base, dfm::kRootResetMarkers + 4 * c, unit);
    guest::copy_guest(base, dfm::kRootMatrices + dfm::kMatrixSize * c, dfm::kRootMatrixTemplate,
                      dfm::kMatrixSize);
    ctx.r3 = c;
    sub_8248A530(ctx, base);
  }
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
