// The repeat-free pick of a volleyball player's lists.
#include "minigames/volleyball_match/repeat_free_pick.h"

#include "velra_pch.h"

namespace velra::game::volleyball {

uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n) {
  sub_8250BD40(ctx, base);
  const uint32_t r = guest::r32(ctx.r3);
  // The remainder of an unsigned division: r = 17 and n = 5 give 17 - 5 * 3 = 2.
  return r - n * guest::divwu(r, n);
}

uint32_t pick_repeat_free(PPCContext& ctx, uint8_t* base, uint32_t marks, uint32_t n,
                          PickMarks rule) {
  uint32_t k = random_below(ctx, base, n);
  uint32_t set = 0;
  for (uint32_t j = 0; j < n; ++j) set += guest::load_u8(base, marks + j) != 0 ? 1 : 0;
  // With every entry marked, the step bound ends the walk after n steps, back at the random start.
  for (uint32_t steps = 0; steps < n && guest::load_u8(base, marks + k) != 0; ++steps) {
    k = (k + 1) % n;
  }
  // With two entries marked, the third pick stores 3, so a cycle's last pick stores n.
  uint32_t used = rule == PickMarks::kOrder ? set + 1 : 1;
  if (set == n) {
    used = 1;
    // Mark n is the previous cycle's last pick; with n = 1 the step wraps to the same entry.
    if (rule == PickMarks::kOrder && guest::load_u8(base, marks + k) == n) k = (k + 1) % n;
    // Must follow the check above, which reads the old marks, and precede the new cycle's first
    // mark.
    guest::fill_guest(base, marks, 0, n);
  }
  if (rule != PickMarks::kNone) guest::store_u8(base, marks + k, static_cast<uint8_t>(used));
  return k;
}

// The limit is tested before each load, so no entry beyond it is read.
uint32_t count_list(const uint8_t* base, uint32_t list, uint32_t stride, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && guest::load_u16(base, list + stride * n) != 0xFFFF) ++n;
  return n;
}

}  // namespace velra::game::volleyball
