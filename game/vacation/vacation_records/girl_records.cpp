// The vacation mode's view of the current girl and of her item states: the
// current girl decoded from the code byte of the game state, the two-bit item
// state of a girl in the item state word table, and the hand-over of an item.
#include "core/items/items.h"
#include "ppc/unbuilt_routine.h"

using namespace velra::game;

// Current girl 0 to 8, or 254 / 255 when none.
PPC_FUNC_IMPL(__imp__sub_826CA8B0) { ctx.r3 = items::current_girl(base); }

// Girl r4's (255: the current girl's) two-bit state of item r3: 0 when the
// upper bit is set, 1 when only the lower bit is set, else 2.
PPC_FUNC_IMPL(__imp__sub_826CBE10) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  uint32_t girl = r32(ctx.r4) & 0xFF;
  if (girl == 255) girl = items::current_girl(base);
  const uint32_t word =
      guest::load_u32(base, guest::load_u32(base, items::kItemStateWords) + 4 * id);
  const uint32_t bits = girl < 16 ? (word >> (2 * girl)) & 3 : 0;
  ctx.r3 = (bits & 2) ? 0 : (bits & 1) ? 1 : 2;
}

// Hands item r3 to girl r4 (255: the current girl). Not translated yet: the
// item is not handed over.
PPC_FUNC_IMPL(__imp__sub_826CBF30) { unbuilt_routine(ctx, base, 0x826CBF30); }
