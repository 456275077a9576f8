// Worker threads of the scene stages: the five location job workers and one
// more scene worker, then the five scene job workers, all on gate 0. Their
// frame work is not translated yet; each keeps its place in its chain.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

// Location job workers on indexes 0 to 4, then the scene worker on index 0.
PPC_FUNC_IMPL(__imp__sub_825C3E10) {
  constexpr uint32_t kJobRecords[5] = {0x83DC92A4, 0x83DC9280, 0x83DC925C, 0x83DC9238, 0x83DC9214};
  for (uint32_t i = 0; i < 5; ++i) start_worker_thread(ctx, base, 0x825C3D40, kJobRecords[i], 1, i);
  start_worker_thread(ctx, base, 0x825C3C78, 0x83DC91F4, 1, 0);
}

// Scene job workers on indexes 0 to 4.
PPC_FUNC_IMPL(__imp__sub_825C3410) {
  constexpr uint32_t kRecords[5] = {0x83C45074, 0x82E2E924, 0x82E2E948, 0x82E2E96C, 0x82E2E990};
  for (uint32_t i = 0; i < 5; ++i) start_worker_thread(ctx, base, 0x825C35F8, kRecords[i], 1, i);
}

PPC_FUNC_IMPL(__imp__sub_825C3D40) { unbuilt_worker_loop(ctx, base, r32(ctx.r3), 0x825C3D40); }
PPC_FUNC_IMPL(__imp__sub_825C3C78) { unbuilt_worker_loop(ctx, base, r32(ctx.r3), 0x825C3C78); }
PPC_FUNC_IMPL(__imp__sub_825C35F8) { unbuilt_worker_loop(ctx, base, r32(ctx.r3), 0x825C35F8); }
