// The game's set-up before the first frame: the script-task table and the
// scheduler fiber, the game-flow task in slot 0, the engine's six worker
// threads, and the engine blocks that the frame needs (scene view, timing
// block, shaders, per-character records, exposure capture, buffer objects).
#include "core/main_loop/main_loop.h"
#include "orun/kernel/fiber.h"

using namespace velra::game;

namespace {

constexpr uint32_t kGameFlowTask = 0x8250A0B8;

struct EngineWorker {
  uint32_t entry;
  uint32_t params;
  uint32_t mask;
  uint32_t index;
};
// The engine's own workers: the watercraft worker on hardware thread 1, the
// water-surface workers on 2 to 5 and the sound worker on the least used.
constexpr EngineWorker kEngineWorkers[] = {
    {0x82644D88, 0x82E53810, 2, 0}, {0x826596A8, 0x82E53858, 4, 1},
    {0x826596A8, 0x82E53898, 4, 2}, {0x826596A8, 0x82E538D8, 4, 3},
    {0x826596A8, 0x82E53918, 4, 4}, {0x8265E8F8, 0x83DC9054, 1, 0xFFFFFFFFu},
};
constexpr uint32_t kSoundWorkerFlags = 0x83DC9074;

void start_worker(PPCContext& ctx, uint8_t* base, const EngineWorker& worker) {
  start_worker_thread(ctx, base, worker.entry, worker.params, worker.mask, worker.index);
}

// Creates a shader or declaration from the blob r3 and stores the result.
void create_into(PPCContext& ctx, uint8_t* base, PPCFunc* create, uint32_t blob, uint32_t target) {
  ctx.r3 = blob;
  create(ctx, base);
  guest::store_u32(base, target, r32(ctx.r3));
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8258E1C0) {
  kCurrentTask(base) = -1;
  ctx.r3 = kTaskTable;
  ctx.r4 = 0;
  ctx.r5 = 28 * kTaskCount;
  sub_829F0480(ctx, base);

  ctx.r3 = 0;
  oruncrt_ConvertThreadToFiber(ctx, base);
  kSchedulerFiber(base) = r32(ctx.r3);
  kSchedulerParity(base) = 0;

  ctx.r3 = 0;
  ctx.r4 = kGameFlowTask;
  sub_8258CD58(ctx, base);

  for (size_t i = 0; i < std::size(kEngineWorkers); ++i) {
    if (i == 5) {
      const uint32_t flags = guest::load_u32(base, kSoundWorkerFlags);
      if (!(flags & 1)) guest::store_u32(base, kSoundWorkerFlags, flags | 1);
    }
    start_worker(ctx, base, kEngineWorkers[i]);
  }

  ctx.r3 = kSceneViewRecord;
  sub_825460A0(ctx, base);

  guest::store_u32(base, kTimingBlock + 12, 0);
  guest::store_u32(base, kTimingBlock + 16, 0);
  guest::store_u32(base, kTimingBlock + 20, 0);
  guest::store_u32(base, kTimingBlock + 60, kGameFlowFrameCounter(base));
  guest::store_u32(base, kTimingBlock + 64, 0xFFFFFFFFu);
  guest::store_u32(base, kTimingBlock + 68, 0xFFFFFFFFu);
  guest::store_u32(base, kTimingBlock + 76, 0);

  sub_825C3E10(ctx, base);
  sub_825C3410(ctx, base);

  guest::store_u32(base, 0x82E2DBC0, 0x824C0288);
  guest::store_u32(base, 0x82E2DBC4, 0x824C02B8);
  guest::store_u32(base, kTimingBlock + 184, 0);

  create_into(ctx, base, sub_826FAF48, 0x821CE8F0, 0x83986354);

  sub_82626148(ctx, base);
  sub_8248D6F0(ctx, base);
  sub_824C4CF0(ctx, base);

  create_into(ctx, base, sub_826FAF48, 0x82194B10, 0x83986C98);
  create_into(ctx, base, sub_826FAB90, 0x82194C28, 0x83986C9C);
  create_into(ctx, base, sub_826FB278, 0x82194DD4, 0x8396131C);
  guest::store_u32(base, 0x83961324, 0xFFFFFFFFu);

  sub_826B2978(ctx, base);

  guest::store_u32(base, 0x83DA3D98, 0x83977EA8);
  ctx.r3 = 0x83977EA8;
  sub_826EE4B0(ctx, base);
  for (uint32_t k = 0; k < 9; ++k) {
    ctx.r3 = 0x83DA3D9C + 8808 * k;
    ctx.r4 = k;
    ctx.r5 = 1;
    sub_826EE2A8(ctx, base);
  }

  guest::store_u8(base, 0x83983F3F, 0);
  guest::store_u32(base, 0x83DB9CD4, 0);
  guest::store_u32(base, 0x83C13468, 0);
  guest::store_u32(base, 0x83C1346C, 0);
  guest::store_u32(base, 0x83C13470, 0);
  guest::store_u8(base, 0x83DB9CCC, 0);
  for (uint32_t b = 0x8398A390; b <= 0x8398A397; ++b) guest::store_u8(base, b, 0);
  guest::store_u32(base, 0x83C13474, 0x822001C0);

  ctx.r3 = 0x83C13698;
  ctx.r4 = 0;
  ctx.r5 = 48;
  sub_82782250(ctx, base);

  sub_8258D690(ctx, base);

  for (uint32_t k = 0; k < 4; ++k) {
    ctx.r3 = 0x4000;
    ctx.r4 = 0x83296D1C + 4 * k;
    sub_8278D700(ctx, base);
  }
}

// Resets the exposure capture at 0x834A3694 to idle with its default
// parameters, and the two storage words it shares a reset with.
PPC_FUNC_IMPL(__imp__sub_8258D690) {
  constexpr uint32_t e = 0x834A3694;
  guest::store_u32(base, e + 632, 0);
  guest::store_u32(base, e + 612, guest::load_u32(base, 0x821CE5A0));
  guest::store_u32(base, e + 4, 0);
  guest::store_u32(base, e + 628, guest::load_u32(base, 0x8228BD00));
  guest::store_u32(base, e + 0, guest::load_u32(base, e + 624));
  guest::store_u32(base, e + 636, 9);
  guest::store_u32(base, e + 640, 3);
  guest::store_u32(base, e + 616, 11);
  guest::store_u32(base, e + 620, 6);
  guest::store_u32(base, e + 604, 640);
  guest::store_u32(base, e + 24, 360);
  guest::store_u32(base, e + 8, 50);
  guest::store_u32(base, e + 12, 0);
  guest::store_u32(base, e + 608, 0);
  guest::store_u32(base, e + 28, 0);
  guest::store_u32(base, e + 16, 0);
  guest::store_u32(base, 0x83296DB0, 0);
  guest::store_u32(base, 0x83296D9C, 0);
}
