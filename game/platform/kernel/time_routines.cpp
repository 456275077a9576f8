// Clock services of the system library: system and local time, file times
// (64-bit counts of 100 ns since 1601, stored as one big-endian doubleword),
// calendar records {year, month, weekday, day, hour, minute, second,
// millisecond as u16}, the millisecond tick and the performance counter.
//
// The tick count and the performance counter come from the runtime's clocks
// (the guest time base at 50 MHz), so they agree with the translated code's
// own time-base reads.
#include <chrono>
#include <ctime>

#include "kernel.h"
#include "orun/kernel/tick_count.h"

namespace {

using namespace velra::platform::kernel;
using guest::be;

struct CalendarRecord {
  be<uint16_t> year;
  be<uint16_t> month;
  be<uint16_t> weekday;
  be<uint16_t> day;
  be<uint16_t> hour;
  be<uint16_t> minute;
  be<uint16_t> second;
  be<uint16_t> millisecond;
};
static_assert(sizeof(CalendarRecord) == 16);

constexpr int64_t kUnitsPerSecond = 10'000'000;
constexpr int64_t kUnitsPerMillisecond = 10'000;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 134774;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void civil_from_days(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *y = yoe + era * 400 + (*m <= 2);
}

uint64_t now_file_time() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t units = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
  return static_cast<uint64_t>(units + kEpochDays * 86400 * kUnitsPerSecond);
}

void to_calendar(uint64_t file_time, CalendarRecord& out) {
  const int64_t units = static_cast<int64_t>(file_time);
  const int64_t days = units / (86400 * kUnitsPerSecond);
  int64_t rest = units % (86400 * kUnitsPerSecond);
  int64_t y, m, d;
  civil_from_days(days - kEpochDays, &y, &m, &d);
  out.year = static_cast<uint16_t>(y);
  out.month = static_cast<uint16_t>(m);
  out.day = static_cast<uint16_t>(d);
  out.weekday = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  out.hour = static_cast<uint16_t>(rest / (3600 * kUnitsPerSecond));
  rest %= 3600 * kUnitsPerSecond;
  out.minute = static_cast<uint16_t>(rest / (60 * kUnitsPerSecond));
  rest %= 60 * kUnitsPerSecond;
  out.second = static_cast<uint16_t>(rest / kUnitsPerSecond);
  out.millisecond = static_cast<uint16_t>((rest % kUnitsPerSecond) / kUnitsPerMillisecond);
}

// The host's offset of local time from UTC at a moment, in seconds.
int64_t local_offset_seconds(int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{}, utc{};
#if defined(_WIN32)
  localtime_s(&local, &t);
  gmtime_s(&utc, &t);
#else
  localtime_r(&t, &local);
  gmtime_r(&t, &utc);
#endif
  const int64_t local_days = days_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const int64_t utc_days = days_from_civil(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  return (local_days - utc_days) * 86400 + (local.tm_hour - utc.tm_hour) * 3600 +
         (local.tm_min - utc.tm_min) * 60 + (local.tm_sec - utc.tm_sec);
}

uint64_t to_local(uint64_t file_time) {
  const int64_t unix_seconds =
      static_cast<int64_t>(file_time) / kUnitsPerSecond - kEpochDays * 86400;
  return static_cast<uint64_t>(static_cast<int64_t>(file_time) +
                               local_offset_seconds(unix_seconds) * kUnitsPerSecond);
}

}  // namespace

namespace velra::platform::kernel {
uint64_t CurrentFileTime() { return now_file_time(); }
}  // namespace velra::platform::kernel

// System time as a file time into the doubleword at r3.
PPC_FUNC_IMPL(__imp__sub_82781F18) { guest::store_u64(base, r32(ctx.r3), now_file_time()); }

// File time at r3 to a calendar record at r4: 1, or 0 for a time past the
// calendar's last year (30827).
PPC_FUNC_IMPL(__imp__sub_82781F20) {
  const uint64_t file_time = guest::load_u64(base, r32(ctx.r3));
  if (file_time >= 0x8000000000000000ull) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  to_calendar(file_time, guest::at<CalendarRecord>(base, r32(ctx.r4)));
  ctx.r3 = 1;
}

// File time at r3 to local file time at r4 (the host's time zone): 1.
PPC_FUNC_IMPL(__imp__sub_82781FB0) {
  guest::store_u64(base, r32(ctx.r4), to_local(guest::load_u64(base, r32(ctx.r3))));
  ctx.r3 = 1;
}

// Millisecond tick count (32-bit, wrapping).
PPC_FUNC_IMPL(__imp__sub_82782080) { ctx.r3 = orun::GetTickCountMs(); }

// Local time into the calendar record at r3.
PPC_FUNC_IMPL(__imp__sub_827821B8) {
  to_calendar(to_local(now_file_time()), guest::at<CalendarRecord>(base, r32(ctx.r3)));
}

// Performance counter: the guest tick count (never 0) into the doubleword at
// r3; returns 1.
PPC_FUNC_IMPL(__imp__sub_82782470) {
  guest::store_u64(base, r32(ctx.r3), orun::QueryGuestTickCount());
  ctx.r3 = 1;
}

// Performance-counter frequency into the doubleword at r3; returns 1.
PPC_FUNC_IMPL(__imp__sub_82782490) {
  guest::store_u64(base, r32(ctx.r3), orun::kGuestTimeBaseFrequency);
  ctx.r3 = 1;
}

// Calendar record at r3 to a file time at r4 (the weekday is not read): 1, or
// 0 with the last error set for a field out of range.
PPC_FUNC_IMPL(__imp__sub_82783F60) {
  const CalendarRecord& in = guest::at<CalendarRecord>(base, r32(ctx.r3));
  const int64_t year = in.year, month = in.month, day = in.day;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const bool valid = year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 &&
                     day <= kDays[month - 1] + (month == 2 && leap) && in.hour < 24 &&
                     in.minute < 60 && in.second < 60 && in.millisecond < 1000;
  if (!valid) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  const int64_t days = days_from_civil(year, month, day) + kEpochDays;
  const int64_t seconds = days * 86400 + in.hour * 3600 + in.minute * 60 + in.second;
  guest::store_u64(
      base, r32(ctx.r4),
      static_cast<uint64_t>(seconds * kUnitsPerSecond + in.millisecond * kUnitsPerMillisecond));
  ctx.r3 = 1;
}

// System time (UTC) into the calendar record at r3.
PPC_FUNC_IMPL(__imp__sub_82784000) {
  to_calendar(now_file_time(), guest::at<CalendarRecord>(base, r32(ctx.r3)));
}
