// The object-group selection: the group's first object names an index, that
// index's word of the group is cleared, and every object of the group is
// handed the index.
#include "guest.h"
#include "velra_pch.h"

namespace {
constexpr uint32_t kObjectStride = 200;
constexpr uint32_t kChooseIndex = 7;
constexpr uint32_t kTakeIndex = 12;
}  // namespace

// r3 = the group: +0 its first object, +4 the object count (read afresh
// after every call), +12 one word per index.
PPC_FUNC_IMPL(__imp__sub_825DF280) {
  const uint32_t group = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, guest::load_u32(base, group), kChooseIndex);
  const uint32_t k = guest::r32(ctx.r3);
  guest::store_u32(base, group + 12 + 4 * k, 0);
  for (uint32_t i = 0; i < guest::load_u32(base, group + 4); ++i) {
    ctx.r4 = k;
    guest::call_virtual(ctx, base, guest::load_u32(base, group) + kObjectStride * i, kTakeIndex);
  }
}
