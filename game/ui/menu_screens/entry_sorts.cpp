// In-place sorts of 4-byte entry pointers [r3, r4) (r5 = count, r6 = an empty
// comparison object) by the key word at each entry's +0. Entries with equal
// keys keep no guaranteed order.
#include <algorithm>
#include <cmath>
#include <vector>

#include "guest.h"
#include "velra_pch.h"

namespace {

template <typename Key, typename Less>
void sort_entries(PPCContext& ctx, uint8_t* base, Less less) {
  const auto first = guest::r32(ctx.r3);
  const auto last = guest::r32(ctx.r4);
  if (last <= first) return;
  std::vector<uint32_t> entries((last - first) / 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = guest::load_u32(base, first + 4 * static_cast<uint32_t>(i));
  }
  std::sort(entries.begin(), entries.end(), [&](uint32_t a, uint32_t b) {
    return less(guest::load<Key>(base, a), guest::load<Key>(base, b));
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    guest::store_u32(base, first + 4 * static_cast<uint32_t>(i), entries[i]);
  }
}

// A NaN key would break the sort's ordering; it sorts after every number.
float nan_last(float key) { return std::isnan(key) ? INFINITY : key; }
float nan_first(float key) { return std::isnan(key) ? -INFINITY : key; }

}  // namespace

// Ascending float key.
PPC_FUNC_IMPL(__imp__sub_824ED8B8) {
  sort_entries<float>(ctx, base, [](float a, float b) { return nan_last(a) < nan_last(b); });
}
// Descending float key.
PPC_FUNC_IMPL(__imp__sub_824EDA38) {
  sort_entries<float>(ctx, base, [](float a, float b) { return nan_first(a) > nan_first(b); });
}
// Ascending signed 32-bit key.
PPC_FUNC_IMPL(__imp__sub_824EDBB8) {
  sort_entries<int32_t>(ctx, base, [](int32_t a, int32_t b) { return a < b; });
}
