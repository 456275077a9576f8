// The step record of two counts that scene stages and location scenes fill
// for their stepping tables: one reciprocal step per count and the largest
// index either count reaches.
#include <algorithm>

#include "velra_pch.h"

namespace {

using guest::r32;

constexpr uint32_t kK0 = 0x823E9434;  // the step of an empty count
constexpr uint32_t kK1 = 0x82063DE0;  // the unit divided by the count

float step_for(const uint8_t* base, int32_t count) {
  if (count == 0) return guest::load_f32(base, kK0);
  return static_cast<float>(static_cast<double>(guest::load_f32(base, kK1)) / count);
}

// |count| - 1 as the guest forms it in 32 bits (the most negative count stays
// negative and wraps to the largest value).
int32_t last_index(int32_t count) {
  const uint32_t magnitude = count < 0 ? 0u - static_cast<uint32_t>(count) : count;
  return static_cast<int32_t>(magnitude - 1);
}

}  // namespace

// Step record from two counts: r3 = the 12-byte record, r4 = count a, r5 =
// count b (signed). +0 = K1 / a, +4 = K1 / b (K0 for a count of 0), +8 = the
// larger of |a| - 1 and |b| - 1, or 0 when both counts are 0.
PPC_FUNC_IMPL(__imp__sub_825B3C30) {
  const uint32_t record = r32(ctx.r3);
  const auto a = static_cast<int32_t>(r32(ctx.r4)), b = static_cast<int32_t>(r32(ctx.r5));
  guest::store_f32(base, record, step_for(base, a));
  guest::store_f32(base, record + 4, step_for(base, b));
  const int32_t last = a == 0 && b == 0 ? 0 : std::max(last_index(a), last_index(b));
  guest::store_u32(base, record + 8, static_cast<uint32_t>(last));
}
