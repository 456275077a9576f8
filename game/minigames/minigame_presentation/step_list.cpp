// The StepList of the casino minigame screens (one instance at 0x83AB3850):
// up to eight step numbers packed at the front of the list, all served once a
// frame by the list's callback, each with a frame counter. Listing and
// removing steps are not translated yet: they report their call.
#include "guest.h"
#include "minigames/casino_games/roulette_resets.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::casino_games::roulette;

constexpr uint32_t kPauseByte = 0x833B74B1;

}  // namespace

// r3 = StepList, r4 = step; answers 1 when listed, 0 when all slots are used.
PPC_FUNC_IMPL(__imp__sub_8246F880) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8246F880, 0);
}
// r3 = StepList, r4 = step; removes it.
PPC_FUNC_IMPL(__imp__sub_8246F8E0) { velra::game::unbuilt_routine(ctx, base, 0x8246F8E0); }
// Runs each listed step of the step list r3 once through its callback (r3 =
// the step number), clearing the step's done word first and, unless the game
// is paused, counting one frame for the position the list names as current
// once the callback is back. The number of steps is taken before the first
// callback runs; a callback that moves the current position past the eight
// counters counts no frame.
PPC_FUNC_IMPL(__imp__sub_8246F990) {
  const uint32_t list = guest::r32(ctx.r3);
  uint32_t listed = 0;
  while (listed < kStepSlots && guest::load_u8(base, list + kStepNumbers + listed) != kFreeStep)
    ++listed;
  for (uint32_t i = 0; i < listed; ++i) {
    guest::store_u8(base, list + kStepCurrent, static_cast<uint8_t>(i));
    guest::store_u32(base, list + kStepDone + 4 * i, 0);
    if (const uint32_t callback = guest::load_u32(base, list + kStepCallback); callback != 0) {
      ctx.r3 = guest::load_u8(base, list + kStepNumbers + i);
      guest::call_indirect(ctx, base, callback);
    }
    if (guest::load_u8(base, kPauseByte) != 0) continue;
    const uint32_t current = guest::load_u8(base, list + kStepCurrent);
    if (current >= kStepSlots) continue;
    const uint32_t counter = list + kStepCounters + 4 * current;
    guest::store_u32(base, counter, guest::load_u32(base, counter) + 1);
  }
}
