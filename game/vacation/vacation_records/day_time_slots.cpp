// The time slot of the vacation day: whether the current slot allows the
// scene's evening features.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kDaySlot = 0x83989EA7;      // the time slot of the day, modulo 4
constexpr uint32_t kSlotFeature = 0x82AA60DF;  // 255 = none
constexpr uint32_t kFeatureOpen = 0x826B80F8;

}  // namespace

// r3 = 1 when the day's slot is not the last one, a feature is set and it is
// open; else 0.
PPC_FUNC_IMPL(__imp__sub_826B7B10) {
  const uint8_t feature = guest::load_u8(base, kSlotFeature);
  if (guest::load_u8(base, kDaySlot) % 4 == 3 || feature == 255) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = feature;
  guest::call_indirect(ctx, base, kFeatureOpen);
  ctx.r3 = guest::r32(ctx.r3) != 0 ? 1 : 0;
}

PPC_FUNC_IMPL(__imp__sub_826B80F8) { velra::game::unbuilt_routine(ctx, base, 0x826B80F8); }
