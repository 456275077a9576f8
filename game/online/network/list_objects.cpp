// List objects of the online network layer {+4 sentinel, +8 count}: their
// destruction, which the engine's render-target records also use, and the
// erase of one node.
#include "guest.h"
#include "velra_pch.h"

// ---- Destroy a list object: r3 = list {+4 sentinel, +8 count}. Frees every
// node and then the sentinel, and stores 0 at +4.
PPC_FUNC_IMPL(__imp__sub_8252C498) {
  const uint32_t list = static_cast<uint32_t>(ctx.r3);
  const uint32_t sentinel = guest::load_u32(base, list + 4);
  if (sentinel == 0) return;
  uint32_t node = guest::load_u32(base, sentinel);
  guest::store_u32(base, sentinel, sentinel);
  guest::store_u32(base, sentinel + 4, sentinel);
  guest::store_u32(base, list + 8, 0);
  while (node != sentinel && node != 0) {
    const uint32_t next = guest::load_u32(base, node);
    ctx.r3 = node;
    sub_829EE200(ctx, base);
    node = next;
  }
  ctx.r3 = sentinel;
  sub_829EE200(ctx, base);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = list;
}

// ---- Erase a node: r3 = result position, r4/r5 = position {list, node}. The
// node is unlinked and freed and the count lowered; the result gets {list,
// the next node} and r3 is returned. The sentinel (the end position) and a
// node of 0 are no node to erase: the result is the position itself.
PPC_FUNC_IMPL(__imp__sub_8252C500) {
  const uint32_t result = static_cast<uint32_t>(ctx.r3);
  const uint32_t list = static_cast<uint32_t>(ctx.r4);
  const uint32_t node = static_cast<uint32_t>(ctx.r5);
  uint32_t next = node;
  if (node != 0 && node != guest::load_u32(base, list + 4)) {
    next = guest::load_u32(base, node);
    const uint32_t previous = guest::load_u32(base, node + 4);
    guest::store_u32(base, previous, next);
    guest::store_u32(base, next + 4, previous);
    ctx.r3 = node;
    sub_829EE200(ctx, base);
    guest::store_u32(base, list + 8, guest::load_u32(base, list + 8) - 1);
  }
  guest::store_u32(base, result, list);
  guest::store_u32(base, result + 4, next);
  ctx.r3 = result;
}
