// The 28-byte minimum / maximum / sum statistics of times (TimeStatistics).
#include "sound/video_decoder/time_source_records.h"
#include "velra_pch.h"

using velra::game::video_decoder::TimeStatistics;

// Empties the statistics record r3: sum 0, minimum the largest value,
// maximum 0, count 0.
PPC_FUNC_IMPL(__imp__sub_829D35B0) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::store_u64(base, record + TimeStatistics::kSum, 0);
  guest::store_u64(base, record + TimeStatistics::kMinimum, 0x7FFFFFFFFFFFFFFFull);
  guest::store_u64(base, record + TimeStatistics::kMaximum, 0);
  guest::store_u32(base, record + TimeStatistics::kCount, 0);
}

// Adds the 64-bit value r4 to the statistics record r3 (signed comparisons;
// the sum and the count wrap).
PPC_FUNC_IMPL(__imp__sub_829D35D0) {
  const uint32_t record = guest::r32(ctx.r3);
  const auto value = static_cast<int64_t>(ctx.r4);
  const auto load = [&](uint32_t offset) {
    return static_cast<int64_t>(guest::load_u64(base, record + offset));
  };
  guest::store_u64(base, record + TimeStatistics::kSum,
                   guest::load_u64(base, record + TimeStatistics::kSum) + ctx.r4);
  if (value < load(TimeStatistics::kMinimum)) {
    guest::store_u64(base, record + TimeStatistics::kMinimum, ctx.r4);
  }
  if (value > load(TimeStatistics::kMaximum)) {
    guest::store_u64(base, record + TimeStatistics::kMaximum, ctx.r4);
  }
  guest::store_u32(base, record + TimeStatistics::kCount,
                   guest::load_u32(base, record + TimeStatistics::kCount) + 1);
}
