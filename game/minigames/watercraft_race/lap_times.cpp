// Lap times of a racer: recording the end of a lap (its end time, duration and
// a whole duration whose rounding remainder is carried into the next lap, so
// the whole durations add up to the rounded race time), and the time-out
// finish, which ends the race for a racer still racing: the laps it has not
// done are estimated from its progress along the course and recorded, and
// the racer is marked finished.
#include "minigames/watercraft_race/progress_support.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::progress_support;

namespace {

constexpr uint32_t kLeastProgress = 0x821CE114;
constexpr uint32_t kProgressFloor = 0x823EBD90;  // double: stands in for a progress of 0
constexpr uint32_t kLapSlots = 3;
constexpr int32_t kRacing = 2;
constexpr int32_t kFinished = 3;

}  // namespace

// r3 = `LapTimes`, r5 = lap index m, f1 = race time at the end of lap m.
PPC_FUNC_IMPL(__imp__sub_826469B0) {
  LapTimes& a = guest::at<LapTimes>(base, guest::r32(ctx.r3));
  const int32_t m = static_cast<int32_t>(guest::r32(ctx.r5));
  // The block holds three laps; any other lap is not recorded.
  if (m < 0 || static_cast<uint32_t>(m) >= kLapSlots) return;
  const float time = static_cast<float>(ctx.f1);
  a.end_time[m] = time;
  float duration = time, carry = image_float(base, kZero);
  int32_t sum = 0;
  if (m > 0) {
    duration = time - a.end_time[m - 1];
    carry = a.remainder[m - 1];
    sum = a.sum[m - 1];
  }
  a.duration[m] = duration;
  const int32_t whole = guest::to_s32(image_float(base, kHalf) + (duration + carry));
  a.whole[m] = whole;
  a.sum[m] = add_wrapping(sum, whole);
  a.remainder[m] = (duration - static_cast<float>(whole)) + carry;
}

// r3 = racer index i.
PPC_FUNC_IMPL(__imp__sub_82647530) {
  const uint32_t i = guest::r32(ctx.r3);
  if (i >= kRacerCount) return;
  RacerProgress& r = progress(base, i);
  if (guest::load_u32(base, kRacerPresent + 4 * i) == 0 || r.phase != kRacing) return;
  const RaceStatusBlock& status = race_status(base);
  const float one = image_float(base, kOne);
  float t = r.race_time;
  const int32_t laps = status.laps;

  // The share of the race done, kept above zero and below one.
  float done = status.fraction[i];
  if (done - image_float(base, kLeastProgress) < 0.0f) {
    done = static_cast<float>(image_double(base, kProgressFloor));
  }
  if (done - one >= 0.0f) done = static_cast<float>(image_double(base, kTrue));
  const float lap_share = one / static_cast<float>(laps);
  const float whole_race = (one / done) * t;  // estimated time of the whole race
  const float lap_time = lap_share * whole_race;

  const int32_t current = r.highest_lap;
  const uint32_t block = kRacerProgress + 288 * i + offsetof(RacerProgress, lap_times);
  for (int32_t m = 0; m < laps; ++m) {
    if (m < current) continue;  // recorded as it was completed
    if (m == current) {
      // What is left of the lap in progress, within 0 .. one lap.
      float left = (static_cast<float>(m) * lap_share - done) + lap_share;
      if (left < image_float(base, kZero) || left > lap_share) {
        if (left < 0.0f) left = static_cast<float>(image_double(base, kFalse));
        if (left - lap_share >= 0.0f) left = lap_share;
      }
      t = guest::fma(left, whole_race, t);
    } else {
      t = t + lap_time;
    }
    ctx.r3 = block;
    ctx.r5 = static_cast<uint32_t>(m);
    ctx.f1 = t;
    sub_826469B0(ctx, base);
  }
  r.race_time = t;
  r.phase = kFinished;
}
