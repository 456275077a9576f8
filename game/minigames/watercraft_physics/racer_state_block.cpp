// The craft's parameter block for the racer states 5 to 8: two vectors and a
// float of image constants, which the craft step uses in place of its own
// while the racer is in one of those states.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kFirstRow[4] = {0x823E9434, 0x8228BBA8, 0x821CE80C, 0x82063DE0};
constexpr uint32_t kSecondRow[4] = {0x821CE85C, 0x821CE85C, 0x821CE85C, 0x823E9434};
constexpr uint32_t kLast = 0x82064494;

}  // namespace

// r3 = 36-byte block (16-byte aligned), r4 = racer index i; r3 = 1 when the
// block was written, else 0.
PPC_FUNC_IMPL(__imp__sub_82630210) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  // Only the four racer records hold a state.
  if (i >= kRacerCount) {
    ctx.r3 = 0;
    return;
  }
  const int32_t state = racer(base, i).state;
  if (state < 5 || state > 8) {
    ctx.r3 = 0;
    return;
  }
  // The vectors go out with aligned stores, the float as it is.
  for (uint32_t n = 0; n < 4; ++n) {
    guest::store_u32(base, (out & ~15u) + 4 * n, guest::load_u32(base, kFirstRow[n]));
    guest::store_u32(base, ((out + 16) & ~15u) + 4 * n, guest::load_u32(base, kSecondRow[n]));
  }
  guest::store_u32(base, out + 32, guest::load_u32(base, kLast));
  ctx.r3 = 1;
}
