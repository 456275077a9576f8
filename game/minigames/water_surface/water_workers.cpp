// The four water workers of the watercraft race, on hardware threads 2 to 5
// (worker numbers 2 to 5 in their parameter blocks), and the regular
// simulation step each of them runs once a frame. Each worker steps one
// surface: worker 4 the drawn one, which it then uploads for drawing, workers
// 5, 2 and 3 the drawn one + 1, + 2 and + 3 (mod 4). The workers write
// disjoint surfaces and the buffer the header's buffer index names; worker 4
// alone writes the GPU mesh and ring records and the texture frame counter.
#include <array>

#include "core/main_loop/main_loop.h"
#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/water_steps.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kWorkerNumber = 32;  // block word: 2 to 5
constexpr uint32_t kUploadingWorker = 4;
// Surface of worker w, relative to the drawn one: slot[w - 2].
constexpr std::array<uint32_t, 4> kWorkerSlot = {2, 3, 0, 1};

}  // namespace

namespace velra::game::water {

void step_surface(PPCContext& ctx, uint8_t* base, uint32_t surface) {
  for (const auto kernel : {sub_82657020, sub_826572A0, sub_82657B60, sub_82657020}) {
    ctx.r3 = surface;
    kernel(ctx, base);
  }
  auto& s = guest::at<WaterSurface>(base, surface);
  s.step_count = s.step_count.get() + 1;
}

}  // namespace velra::game::water

// Water worker: r3 = its parameter block. Each frame it reports the last
// frame's work done, waits for its go event and the water event, then runs
// the step. It ends only when its events can no longer be waited for.
PPC_FUNC_IMPL(__imp__sub_826596A8) {
  const uint32_t params = guest::r32(ctx.r3);
  while (velra::game::worker_wait_for_frame(ctx, base, params)) {
    ctx.r3 = params;
    sub_82659568(ctx, base);
  }
}

// Water step: r3 = the worker's parameter block. Only during the race's event
// with the water set up, and only for a worker numbered 2 to 5. While paused
// the kernels, the step counter and the texture frame counter stand; the
// stamping is still called (it does nothing then) and worker 4 still uploads.
PPC_FUNC_IMPL(__imp__sub_82659568) {
  const uint32_t params = guest::r32(ctx.r3);
  if (kCurrentEvent(base) != 1) return;
  if (kWaterReady(base) == 0) return;
  const uint32_t worker = guest::load_u32(base, params + kWorkerNumber);
  if (worker - 2 >= 4) return;
  const uint32_t k = (kWorkerSlot[worker - 2] + drawn_surface(base)) % kSurfaceCount;

  if (kWaterPause(base) == 0) step_surface(ctx, base, surface_address(k));
  ctx.r3 = k;
  sub_826557B8(ctx, base);
  if (worker != kUploadingWorker) return;
  sub_8265A348(ctx, base);
  if (kWaterPause(base) == 0) kTextureFrame(base) = (kTextureFrame(base) + 1) % kTextureFrames;
}
