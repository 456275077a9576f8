// The session code's small inline lists: the clears of the three-word address
// list, the five-context list and the five-property list, the erase of an id
// from a host-migration record's three-id list, and the initialisation of the
// Matchmaker's sub-record. Each list keeps its elements inline with its u32
// count right after them.
#include <algorithm>

#include "guest.h"
#include "velra_pch.h"

namespace {

// Clears a list of `capacity` elements of `size` bytes: its count (right
// after the elements) becomes 0; the elements keep their bytes.
void clear_inline_list(uint8_t* base, uint32_t list, uint32_t capacity, uint32_t size) {
  const uint32_t count = list + capacity * size;
  if (guest::load_u32(base, count) != 0) guest::store_u32(base, count, 0);
}

constexpr uint32_t kIdListCapacity = 3;

}  // namespace

// r3 = a list of three u32 (count +12): cleared.
PPC_FUNC_IMPL(__imp__sub_82523508) { clear_inline_list(base, guest::r32(ctx.r3), 3, 4); }

// r3 = a list of five 8-byte contexts (count +40): cleared.
PPC_FUNC_IMPL(__imp__sub_82523578) { clear_inline_list(base, guest::r32(ctx.r3), 5, 8); }

// r3 = a list of five 24-byte properties (count +120): cleared.
PPC_FUNC_IMPL(__imp__sub_825235E8) { clear_inline_list(base, guest::r32(ctx.r3), 5, 24); }

// r3 = a record, r4 = a 64-bit id: erases the first occurrence of the id from
// the record's three-id list (+6896, count +6920); the later ids move down and
// the count drops by one. A count word above three is read as three.
PPC_FUNC_IMPL(__imp__sub_82525838) {
  const uint32_t list = guest::r32(ctx.r3) + 6896;
  const uint32_t count_word = list + 8 * kIdListCapacity;
  const uint64_t id = ctx.r4;
  const uint32_t count = std::min(guest::load_u32(base, count_word), kIdListCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    if (guest::load_u64(base, list + 8 * i) != id) continue;
    guest::copy_guest(base, list + 8 * i, list + 8 * (i + 1), 8 * (count - i - 1));
    guest::store_u32(base, count_word, count - 1);
    return;
  }
}

// r3 = the Matchmaker's sub-record: its id and two words cleared, its
// three-id list (+16, count +40) emptied, and when +56 is set, +60 and +56
// cleared.
PPC_FUNC_IMPL(__imp__sub_825257D8) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::store_u64(base, record, 0);
  guest::store_u32(base, record + 8, 0);
  guest::store_u32(base, record + 12, 0);
  ctx.r3 = record + 16;
  sub_8252C428(ctx, base);
  if (guest::load_u32(base, record + 56) != 0) {
    guest::store_u32(base, record + 60, 0);
    guest::store_u32(base, record + 56, 0);
  }
}
