// Emptying of the CPU render queue (`RenderQueue` at r3): an arena of entry
// memory {base +0, size +4, cursor +8, count +12, start mark +112} and six
// lists of entry pointers {base +16+16k, capacity +20+16k, cursor +24+16k,
// count +28+16k, start mark +116+4k}.
#include <algorithm>

#include "guest.h"
#include "velra_pch.h"

namespace {

struct Cursor {
  uint32_t base, cursor, count, mark;
};
// The arena and the six lists, as offsets of their base, cursor, count and mark.
constexpr Cursor kCursors[7] = {
    {0, 8, 12, 112},   {16, 24, 28, 116}, {32, 40, 44, 120},   {48, 56, 60, 124},
    {64, 72, 76, 128}, {80, 88, 92, 132}, {96, 104, 108, 136},
};

}  // namespace

// Complete rewind: every cursor and start mark back to its base, counts 0.
PPC_FUNC_IMPL(__imp__sub_82757028) {
  const auto queue = guest::r32(ctx.r3);
  for (const Cursor& c : kCursors) {
    const uint32_t start = guest::load_u32(base, queue + c.base);
    guest::store_u32(base, queue + c.cursor, start);
    guest::store_u32(base, queue + c.count, 0);
    guest::store_u32(base, queue + c.mark, start);
  }
}

// Cut-back while the keep flag is set: each cursor back to its start mark
// (never below its base, never forward); counts and marks stay.
PPC_FUNC_IMPL(__imp__sub_827570C0) {
  const auto queue = guest::r32(ctx.r3);
  for (const Cursor& c : kCursors) {
    const uint32_t floor =
        std::max(guest::load_u32(base, queue + c.mark), guest::load_u32(base, queue + c.base));
    const uint32_t cursor = guest::load_u32(base, queue + c.cursor);
    guest::store_u32(base, queue + c.cursor, std::min(cursor, floor));
  }
}
