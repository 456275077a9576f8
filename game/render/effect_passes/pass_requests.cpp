// Capture render entry: marks the end-of-scene resolve (`RenderContext`
// +1284) and queues a 16-byte entry with key r3 and value r4 in list 4 of the
// render queue 0x83DC8780, when the arena and the list still have room. The
// entry's callback is not set yet: the dispatcher passes over it.
#include "guest.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82537F48) {
  constexpr uint32_t q = 0x83DC8780;
  const auto key = guest::r32(ctx.r3);
  const auto value = guest::r32(ctx.r4);
  guest::store_u32(base, 0x83DC4EE8 + 1284, 1);
  const uint32_t entry = guest::load_u32(base, q + 8);
  if (entry + 16 > guest::load_u32(base, q + 0) + guest::load_u32(base, q + 4)) return;
  const uint32_t slot = guest::load_u32(base, q + 88);
  const uint32_t list_end = guest::load_u32(base, q + 80) + 4 * guest::load_u32(base, q + 84);
  if (slot + 4 > list_end) return;
  guest::store_u32(base, q + 8, entry + 16);
  guest::store_u32(base, q + 12, guest::load_u32(base, q + 12) + 1);
  guest::store_u32(base, entry + 0, key);
  guest::store_u32(base, entry + 4, value);
  guest::store_u32(base, entry + 8, 0);
  guest::store_u32(base, entry + 12, 0);
  guest::store_u32(base, slot, entry);
  guest::store_u32(base, q + 88, slot + 4);
  guest::store_u32(base, q + 92, guest::load_u32(base, q + 92) + 1);
}
