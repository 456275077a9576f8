// The text of a race time: minutes, seconds and milliseconds through the
// image's wide time format. Times of 100 minutes or more read 99:59.999.
#include "velra_pch.h"

namespace {
constexpr uint32_t kTimeFormat = 0x823C16DC;
constexpr int32_t kMostMinutes = 99;
}  // namespace

// r3 = wide-character buffer, r4 = the time in milliseconds. r3 = what the
// formatter answers.
PPC_FUNC_IMPL(__imp__sub_82646920) {
  const uint32_t buffer = guest::r32(ctx.r3);
  int32_t ms = static_cast<int32_t>(guest::r32(ctx.r4));
  int32_t s = guest::divw(ms, 1000);
  int32_t m = guest::divw(s, 60);
  if (m > kMostMinutes) {
    m = kMostMinutes;
    s = 59;
    ms = 999;
  }
  ctx.r3 = buffer;
  ctx.r4 = kTimeFormat;
  ctx.r5 = guest::sign_extend(m);
  ctx.r6 = guest::sign_extend(s - 60 * guest::divw(s, 60));
  ctx.r7 = guest::sign_extend(ms - 1000 * guest::divw(ms, 1000));
  sub_82781950(ctx, base);
}
