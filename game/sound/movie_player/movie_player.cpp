// The movie interface routines the game's movie client reaches: the stop
// under the module lock, the sound off before a stop, and the status across
// follow-on files that the game polls every frame.
#include "sound/movie_player/module_lock.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

// The status routine, called through the guest function table so that the
// port's hook on it applies to this caller too.
constexpr uint32_t kStatusRoutine = 0x829BD948;

}  // namespace

// Stop of the handle r3 inside the module lock.
PPC_FUNC_IMPL(__imp__sub_829BF168) { under_module_lock(ctx, base, sub_829BEBB0); }

// Sound off of the handle r3 before its stop: clock mode 2, the handle's
// time callback removed, the instance of sound output 0 stopped when there
// is one, then the movie stopped and sound output 0 detached.
PPC_FUNC_IMPL(__imp__sub_829BE220) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = handle;
  ctx.r4 = 2;
  sub_829BDA78(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_829C0F08(ctx, base);
  ctx.r3 = handle;
  sub_829BD2A0(ctx, base);
  if (const uint32_t instance = r32(ctx.r3)) {
    ctx.r3 = instance;
    sub_82A05F60(ctx, base);
  }
  ctx.r3 = handle;
  sub_829BDF08(ctx, base);
}

// Movie status of the handle r3 across follow-on files: the status routine's
// answer, except that while a follow-on file is queued and recorded (+1316
// and +1320 both 1) and its phase is 2 or 3, the gap between two files (1
// starting, 3 finished) reads as 2, playing. 0 and 4 pass unchanged.
PPC_FUNC_IMPL(__imp__sub_829BDDE0) {
  const uint32_t handle = r32(ctx.r3);
  guest::call_indirect(ctx, base, kStatusRoutine);
  const uint32_t status = r32(ctx.r3);
  if (status != 1 && status != 3) return;
  const auto word = [&](uint32_t offset) { return guest::load_u32(base, handle + offset); };
  const uint32_t phase = word(MovieHandle::kLoopPhase);
  if (word(MovieHandle::kLoopRequested) == 1 && word(MovieHandle::kSourceRecorded) == 1 &&
      (phase == 2 || phase == 3)) {
    ctx.r3 = 2;
  }
}
