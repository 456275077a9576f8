// A two-word reset of a scene record's pair of fields at +4 and +8.
#include "velra_pch.h"

namespace {

constexpr uint32_t kFirstWord = 4;
constexpr uint32_t kSecondWord = 8;

}  // namespace

// r3 = the record: clears its words +4 and +8.
PPC_FUNC_IMPL(__imp__sub_82606320) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::store_u32(base, record + kFirstWord, 0);
  guest::store_u32(base, record + kSecondWord, 0);
}
