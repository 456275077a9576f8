// The race physics worker of the watercraft race, on hardware thread 1
// (gate 1). r3 = the worker's parameter block.
//
// The physics worker's cycle starts once the frame's script-fiber pass (and
// with it the race loop fiber) has run and ends before the render root goes
// on, so it never works on the race records at the same time as the race
// loop. Each cycle is decided anew by the race-ready byte, the block's
// hardware-thread word, the racers-set-up word and the pause byte.
#include "core/main_loop/main_loop.h"
#include "minigames/watercraft_race/race_flow.h"

namespace {

constexpr uint32_t kWorkerThreadWord = 32;  // hardware thread the block was made for
constexpr uint32_t kPhysicsThread = 1;
constexpr uint32_t kSubsteps = 4;

}  // namespace

using namespace velra::game::watercraft;

// The race physics worker: the pre-step pass, four substeps and the post-step
// passes while the racers are set up and the game runs, the scenery fill
// while they are set up, and the two course-object steps whenever a race is
// ready. It returns only when its turn can no longer be waited for.
PPC_FUNC_IMPL(__imp__sub_82644D88) {
  const uint32_t params = guest::r32(ctx.r3);
  while (velra::game::worker_wait_for_frame(ctx, base, params)) {
    if (kRaceReady(base) == 0) continue;
    if (guest::load_u32(base, params + kWorkerThreadWord) != kPhysicsThread) continue;
    if (kRacersSetUp(base) != 0) {
      if (kPauseByte(base) == 0) {
        sub_826329B0(ctx, base);
        for (uint32_t i = 0; i < kSubsteps; ++i) {
          ctx.r3 = i;
          sub_82634EB0(ctx, base);
        }
        sub_82635BD8(ctx, base);
        sub_82636200(ctx, base);
      }
      sub_825E2AA8(ctx, base);
    }
    ctx.r3 = kRaceStatus;
    sub_82647F98(ctx, base);
    ctx.r3 = kRaceStatus;
    sub_82647C48(ctx, base);
  }
}
