// The StepList of the casino minigame screens (one instance at 0x83AB3850):
// up to eight step numbers packed at the front of the list, all served once a
// frame by the list's callback, each with a frame counter. A step is listed
// in the first free slot; removing one moves the later ones up.
#include "guest.h"
#include "minigames/casino_games/roulette_resets.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::casino_games::roulette;

constexpr uint32_t kPauseByte = 0x833B74B1;

}  // namespace

// r3 = StepList, r4 = step: stores the step's low byte in the first free
// slot. Only the number is written; the caller fills the slot's counter and
// byte. r3 = 1 when listed, 0 (and nothing changed) when all slots are used.
PPC_FUNC_IMPL(__imp__sub_8246F880) {
  const uint32_t list = guest::r32(ctx.r3);
  for (uint32_t i = 0; i < kStepSlots; ++i) {
    if (guest::load_u8(base, list + kStepNumbers + i) != kFreeStep) continue;
    guest::store_u8(base, list + kStepNumbers + i, static_cast<uint8_t>(ctx.r4));
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 0;
}
// r3 = StepList, r4 = step: removes the first slot holding the step (all 32
// bits of r4 compared, so a value past 255 is never found); the later slots
// move up with their counters and bytes and the last slot becomes free. r3 =
// 1 when removed, 0 when not listed.
PPC_FUNC_IMPL(__imp__sub_8246F8E0) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t step = guest::r32(ctx.r4);
  uint32_t i = 0;
  while (i < kStepSlots && guest::load_u8(base, list + kStepNumbers + i) != step) ++i;
  if (i == kStepSlots) {
    ctx.r3 = 0;
    return;
  }
  for (uint32_t k = i; k + 1 < kStepSlots; ++k) {
    guest::store_u8(base, list + kStepNumbers + k,
                    guest::load_u8(base, list + kStepNumbers + k + 1));
    guest::store_u32(base, list + kStepCounters + 4 * k,
                     guest::load_u32(base, list + kStepCounters + 4 * (k + 1)));
    guest::store_u8(base, list + kStepBytes80 + k,
                    guest::load_u8(base, list + kStepBytes80 + k + 1));
  }
  const uint32_t last = kStepSlots - 1;
  guest::store_u8(base, list + kStepNumbers + last, kFreeStep);
  guest::store_u32(base, list + kStepCounters + 4 * last, 0);
  guest::store_u8(base, list + kStepBytes80 + last, 0);
  ctx.r3 = 1;
}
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
