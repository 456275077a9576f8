// A racer's points: the tally of one update (buoys passed on their side, the
// motion-state-9 jump, landings and manoeuvres, and crossing the start gate
// near its centre on a completed lap) added to its `RacerScore`, and the
// final score that the prize pays: the buoy count score scaled by a factor
// for the racer's rank plus a rank bonus, and the total of the components.
// Play mode 4 uses the smaller point values throughout.
#include <algorithm>

#include "minigames/watercraft_race/progress_support.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::progress_support;

namespace {

constexpr int32_t kSmallValues = 4;  // play mode of the smaller values
constexpr int32_t kSmallDivisor = 50;

constexpr uint32_t kLandingPoints = 0x821CE0E8;  // two words each, by the column bit
constexpr uint32_t kHighLandingPoints = 0x821CE0F0;
constexpr uint32_t kManoeuvrePoints = 0x821CE0F8;
constexpr uint32_t kJumpSpeed = 0x821E277C;  // least horizontal speed of a scored jump

constexpr uint32_t kRankFactors = 0x821CE088;  // f32, rank + 4 * row
constexpr uint32_t kRankBonuses = 0x821CE0B8;  // s32, rank + 4 * row

constexpr int32_t kJumpState = 9;
constexpr int32_t kLandingFrom = 8;
constexpr int32_t kLandingTo = 2;
constexpr int32_t kFinished = 3;

int32_t times(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

bool in_motion_of_own(int32_t state) { return state >= 5 && state <= 8; }

// A table value in the mode's scale, never below one point.
int32_t scaled_points(int32_t points, bool small) {
  if (small) points = guest::divw(points, kSmallDivisor);
  return points < 1 ? 1 : points;
}

int32_t table_word(const uint8_t* base, uint32_t table, uint32_t column) {
  return static_cast<int32_t>(guest::load_u32(base, table + 4 * column));
}

}  // namespace

// r3 = `RacerProgress`, r4 = buoys passed in this update.
PPC_FUNC_IMPL(__imp__sub_82646638) {
  RacerProgress& r = guest::at<RacerProgress>(base, guest::r32(ctx.r3));
  const int32_t passed = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t i = racer_of(base, r);
  const bool small = kPlayMode(base) == kSmallValues;
  RacerScore& s = score(base, i);
  const JetRacer& racer_i = racer(base, i);
  const int32_t state = racer_i.state, before = racer_i.previous_state;
  const uint32_t column = racer_i.jump_boost_flag & 1;

  // The last buoy judged decides: a miss at the end gives no buoy points.
  if (r.buoy_result == 1) {
    int32_t points;
    if (in_motion_of_own(state)) {
      r.buoys_passed_in_motion = add_wrapping(r.buoys_passed_in_motion, passed);
      points = small ? 3 : 150;
    } else {
      r.buoys_passed = add_wrapping(r.buoys_passed, passed);
      points = small ? 2 : 100;
    }
    r.buoy_points = points;
    s.buoy_points = add_wrapping(s.buoy_points, times(passed, points));
    s.buoy_count = add_wrapping(s.buoy_count, times(passed, small ? 2 : 100));
  }
  if (state != before && state == kJumpState &&
      !(rig(base, i).horizontal_speed < image_float(base, kJumpSpeed))) {
    const int32_t points = small ? 2 : 100;
    r.state9_awards = r.state9_awards + 1;
    r.state9_points = points;
    s.state9_points = add_wrapping(s.state9_points, points);
  }
  if (before == kLandingFrom && state == kLandingTo) {
    const uint32_t kind = static_cast<uint32_t>(racer_i.trick_index.get());
    int32_t points = 0;
    if (kind <= 2) {
      points = table_word(base, kind == 2 ? kHighLandingPoints : kLandingPoints, column);
      points = scaled_points(points, small);
    }
    r.manoeuvre_points = points;
    s.manoeuvre_points = add_wrapping(s.manoeuvre_points, points);
    if (points > 0) r.landing_awards = r.landing_awards + 1;
  }
  // A manoeuvre counts once, when its word turns to 1, unless a landing
  // scored in this update.
  if (r.manoeuvre_points <= 0 && racer_i.jump_kind != racer_i.previous_jump_kind &&
      racer_i.jump_kind == 1) {
    const int32_t points = in_motion_of_own(state)
                               ? (small ? 20 : 1000)
                               : scaled_points(table_word(base, kManoeuvrePoints, column), small);
    r.manoeuvre_points = points;
    s.manoeuvre_points = add_wrapping(s.manoeuvre_points, points);
  }
  if (r.lap_event != 0) {
    ctx.r3 = i;
    sub_82649130(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      const int32_t points = small ? 200 : 10000;
      r.centre_bonus = points;
      s.buoy_points = add_wrapping(s.buoy_points, points);
    }
  }
}

// r3 = 20-byte result laid out like `RacerScore`, r4 = racer index.
PPC_FUNC_IMPL(__imp__sub_826450F0) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t k = guest::r32(ctx.r4);
  RacerScore& result = guest::at<RacerScore>(base, out);
  const RaceStatusBlock& status = race_status(base);
  // Only a finished racer scores.
  if (k >= kRacerCount || progress(base, k).phase != kFinished) {
    result.buoy_count = 0;
    result.buoy_points = 0;
    result.manoeuvre_points = 0;
    result.state9_points = 0;
    result.fifth = 0;
    return;
  }
  result = score(base, k);
  // The row of the tables follows the size of the field: two racers or fewer
  // use row 0, three row 1, four row 2. Rank and row stay inside the tables.
  const int32_t row = std::clamp<int32_t>(status.racer_count - 2, 0, 2);
  const int32_t rank = std::clamp<int32_t>(status.rank[k], 0, 3);
  const uint32_t entry = static_cast<uint32_t>(rank + 4 * row);
  const float factor = guest::load_f32(base, kRankFactors + 4 * entry);
  int32_t bonus = static_cast<int32_t>(guest::load_u32(base, kRankBonuses + 4 * entry));
  const float scaled =
      guest::fma(factor, static_cast<float>(result.buoy_count.get()), image_float(base, kHalf));
  result.buoy_count = guest::to_s32(scaled);
  if (bonus > 0) {
    if (kPlayMode(base) == kSmallValues) bonus = guest::divw(bonus, kSmallDivisor);
    result.buoy_count = add_wrapping(result.buoy_count, bonus < 1 ? 1 : bonus);
  }
  int32_t total = add_wrapping(result.buoy_count, result.buoy_points);
  total = add_wrapping(total, result.manoeuvre_points);
  result.fifth = add_wrapping(total, result.state9_points);
}
