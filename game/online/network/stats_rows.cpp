// Result rows of the online statistics: values of a row's columns.
#include <algorithm>

#include "guest.h"
#include "online/network/online_stats.h"
#include "velra_pch.h"

using namespace velra::game::online;

// Value of column 1 of the statistics result row r3 (+40 column count, +44
// its 24-byte columns): the 32-bit value sign-extended for type 1, the 64-bit
// value for type 2, 0 for another type, for a row without columns or without
// a column 1. No more columns are read than a leaderboard query can ask for.
PPC_FUNC_IMPL(__imp__sub_82525408) {
  const auto& row = guest::at<StatsResultRow>(base, guest::r32(ctx.r3));
  const uint32_t columns = row.columns;
  const uint32_t count = columns == 0 ? 0 : std::min<uint32_t>(row.column_count, kStatsColumns);
  for (uint32_t i = 0; i < count; ++i) {
    const auto& column = guest::at<StatsResultColumn>(base, columns + 24 * i);
    if (column.id != 1) continue;
    if (column.type == kStatsValue32) {
      ctx.r3 =
          guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, columns + 24 * i + 16)));
    } else if (column.type == kStatsValue64) {
      ctx.r3 = column.value;
    } else {
      ctx.r3 = 0;
    }
    return;
  }
  ctx.r3 = 0;
}
