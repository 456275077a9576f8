// Worker threads of the watercraft race: the race worker on hardware thread 1
// (gate 1) and the four water-surface workers on hardware threads 2 to 5
// (gate 2). Their frame work is not translated yet; each keeps its place in
// its chain every frame. r3 = the worker's parameter block.
#include "core/main_loop/main_loop.h"

PPC_FUNC_IMPL(__imp__sub_82644D88) {
  velra::game::unbuilt_worker_loop(ctx, base, guest::r32(ctx.r3), 0x82644D88);
}
PPC_FUNC_IMPL(__imp__sub_826596A8) {
  velra::game::unbuilt_worker_loop(ctx, base, guest::r32(ctx.r3), 0x826596A8);
}
