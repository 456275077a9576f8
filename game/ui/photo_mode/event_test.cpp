// Event test of the photo and view mode.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kEventRunning = 0x834204BC;
constexpr uint32_t kRunningEventId = 0x833B7454;

}  // namespace

using guest::r32;

// r3 = an event id: 1 while an event runs and it is that event, else 0.
PPC_FUNC_IMPL(__imp__sub_824FE498) {
  const uint32_t id = r32(ctx.r3);
  ctx.r3 =
      guest::load_u32(base, kEventRunning) != 0 && guest::load_u32(base, kRunningEventId) == id;
}
