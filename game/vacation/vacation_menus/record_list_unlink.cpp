// Emptying of a {head, tail} node list of the slideshow's animator: every
// node is unlinked in turn (node links +56 previous, +60 next) and the list
// is left empty.
#include "velra_pch.h"

namespace {

constexpr uint32_t kPrevious = 56, kNext = 60;

}  // namespace

// r3 = the list. Nodes are taken from the head one by one; each leaves with
// both links cleared, so even a list whose links run in a circle ends.
PPC_FUNC_IMPL(__imp__sub_826C4320) {
  const uint32_t list = guest::r32(ctx.r3);
  for (uint32_t node = guest::load_u32(base, list); node != 0; node = guest::load_u32(base, list)) {
    const uint32_t next = guest::load_u32(base, node + kNext);
    guest::store_u32(base, list, next);
    if (next != 0)
      guest::store_u32(base, next + kPrevious, 0);
    else
      guest::store_u32(base, list + 4, 0);
    guest::store_u32(base, node + kPrevious, 0);
    guest::store_u32(base, node + kNext, 0);
  }
  guest::store_u32(base, list + 4, 0);
}
