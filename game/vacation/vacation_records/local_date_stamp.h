// The six-byte local date stamp that the game state keeps of a vacation's
// start and of a new game's creation.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::vacation {

// Converts the file time at guest `file_time` to local time, splits it into
// calendar fields and stores six bytes at `out`: the low byte of year + 48
// (the year minus 2000 for the years 2000 to 2255), then month, day, hour,
// minute and second, each as its low byte.
inline void store_local_date(PPCContext& ctx, uint8_t* base, uint32_t file_time, uint32_t out) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t local = frame.local(80), fields = frame.local(96);
  ctx.r3 = file_time;
  ctx.r4 = local;
  sub_82781FB0(ctx, base);
  ctx.r3 = local;
  ctx.r4 = fields;
  sub_82781F20(ctx, base);
  // Calendar record halfwords: year +0, month +2, day +6, hour +8, minute
  // +10, second +12 (the weekday at +4 is not kept).
  static constexpr uint32_t kFieldOffsets[6] = {0, 2, 6, 8, 10, 12};
  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t value = guest::load_u16(base, fields + kFieldOffsets[k]);
    guest::store_u8(base, out + k, static_cast<uint8_t>(k == 0 ? value + 48 : value));
  }
}

}  // namespace velra::game::vacation
