// A racer's way through the race: the progress state step takes it from
// waiting to racing and on to finished or retired, and while it races the
// course progress step counts its laps, runs its timers, judges the buoys it
// passes, rewards alternating buoy sides with effect charges, keeps its race
// time and lap times and adds its points. Both run on the race loop fiber,
// once per update and racer, while the race is active and not paused.
#include <algorithm>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/countdown_digit.h"
#include "minigames/watercraft_race/progress_support.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::progress_support;
namespace engine = velra::game::engine;

namespace {

constexpr int32_t kRacing = 2;
constexpr int32_t kFinished = 3;
constexpr int32_t kRetired = 4;
constexpr int32_t kOut = 5;
constexpr int32_t kOffCourseLimit = 465;
constexpr int32_t kIdleLimit = 2700;
constexpr int32_t kFinishLimit = 8100;
constexpr int32_t kLastGroundState = 10;  // the idle timer runs in motion states 0..10
constexpr int32_t kMissLimit = 5;
constexpr int32_t kChainReward = 7;  // counted alternations that earn a charge

constexpr uint32_t kDelayFactor = 0x82064494;
constexpr uint32_t kTimeScale = 0x82289490;  // updates to race time, two factors
constexpr uint32_t kTimeUnit = 0x821CE8EC;
constexpr uint32_t kCrossingMin = 0x823EB93C;

uint32_t address_of(const uint8_t* base, const void* p) {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base);
}

Vec4 rig_position(uint8_t* base, uint32_t i) { return vec(rig(base, i).position); }

void clear_side_ring(RacerProgress& r) {
  for (int8_t& side : r.side_ring) side = 0;
  r.side_index = 9;  // the next side goes to slot 0
}

// The remainder of an index that the record keeps in 0..9, kept there.
int32_t ring_slot(int32_t n) { return ((n % 10) + 10) % 10; }

// A passed buoy on `side`: two in a row on opposite sides count one
// alternation; the seventh earns an effect charge, up to the craft's cap.
void chain_side(uint8_t* base, RacerProgress& r, JetRacer& racer, int32_t side) {
  r.side_index = ring_slot(r.side_index + 1);
  r.side_ring[r.side_index] = static_cast<int8_t>(side);
  // No chain while the effect delay still runs.
  const float delay = image_float(base, kDelayFactor) * static_cast<float>(racer.boost_timer);
  if (craft_math::unit_clamp(base, delay) > image_float(base, kHalf)) return;
  const int32_t before = r.side_ring[ring_slot(r.side_index + 9)];
  if (side == before || before == 0) return;
  r.side_chain = r.side_chain + 1;
  if (r.side_chain < kChainReward) {
    clear_side_ring(r);
    return;
  }
  const uint32_t spec = static_cast<uint32_t>(3 * racer.choice_row + racer.choice_column);
  const int32_t cap =
      guest::at<CraftChoice>(base, kChoiceTable + sizeof(CraftChoice) * spec).charge_cap;
  const int32_t old = racer.boosts_left;
  const int32_t raised = old + 1 > cap ? cap : old + 1;
  racer.boosts_left = raised;
  if (raised != old) {
    r.side_chain = 0;
    r.charge_gained = 1;
  } else {
    // At the cap: stay one alternation short, so the next one tries again.
    r.side_chain = std::min<int32_t>(r.side_chain, kChainReward - 1);
  }
  clear_side_ring(r);
}

// The fraction of the update since the start gate was crossed, from the
// racer's signed distances to the gate plane then and now.
float crossing_fraction(const uint8_t* base, const Vec4& start_plane, const Vec4& before,
                        const Vec4& now) {
  const float s_prev = engine::dot4(before, start_plane);
  const float s_now = engine::dot4(start_plane, now);
  const float diff = s_now - s_prev;
  if (diff > image_float(base, kCrossingMin)) return (image_float(base, kOne) / diff) * -s_prev;
  return image_float(base, kZero) * -s_prev;
}

}  // namespace

// r3 = `RacerProgress`, r4 = `RaceStatusBlock`.
PPC_FUNC_IMPL(__imp__sub_826456A8) {
  const uint32_t at = guest::r32(ctx.r3);
  const uint32_t block = guest::r32(ctx.r4);
  RacerProgress& r = guest::at<RacerProgress>(base, at);
  const uint32_t j = racer_of(base, r);

  switch (r.phase) {
    case 1:
      if (race_slot(base, j).mode == kRacing) r.phase = kRacing;
      break;
    case kRacing:
      if (r.laps >= race_status(base, block).laps) {
        r.phase = kFinished;
      } else if (r.off_course_timer >= kOffCourseLimit || r.idle_timer >= kIdleLimit) {
        r.phase = kOut;
      } else if (r.finish_timer >= kFinishLimit) {
        ctx.r3 = j;
        sub_82647530(ctx, base);
      }
      break;
    case kRetired:
    case kOut:
      // Off the race, the racer is still brought back each time it stays off
      // the course too long.
      if (race_slot(base, j).input_allowed != 0) {
        ctx.r3 = at;
        sub_82646098(ctx, base);
        if (r.off_course_timer >= kOffCourseLimit) {
          JetRacer& racer_j = racer(base, j);
          if (racer_j.respawn_stage == 0) racer_j.respawn_stage = 1;
          r.off_course_timer = 0;
        }
      }
      break;
    default: break;
  }

  if (r.phase != 0 && guest::load_u8(base, kPauseByte.address) == 0) {
    ctx.r3 = at;
    ctx.v[1] = guest::load_v128(base, address_of(base, &rig(base, j).position));
    sub_82645ED8(ctx, base);
  }
  r.buoy_points = 0;
  r.state9_points = 0;
  r.manoeuvre_points = 0;
  r.centre_bonus = 0;
  r.lap_event = 0;
  if (r.phase == kRacing) {
    ctx.r3 = at;
    ctx.r4 = block;
    sub_82645868(ctx, base);
  }
}

// r3 = `RacerProgress` of a racing racer, r4 = `RaceStatusBlock`.
PPC_FUNC_IMPL(__imp__sub_82645868) {
  const uint32_t at = guest::r32(ctx.r3);
  RacerProgress& r = guest::at<RacerProgress>(base, at);
  const RaceStatusBlock& status = race_status(base, guest::r32(ctx.r4));
  const uint32_t i = racer_of(base, r);
  const Vec4 p = rig_position(base, i);
  const int32_t lap0 = r.laps;
  const int32_t max0 = r.highest_lap;
  if (guest::load_u8(base, kPauseByte.address) != 0) return;

  // A lap is gained crossing from the last segment into segment 0 and given
  // back crossing the other way.
  const int32_t last = gate_count(base) - 1;
  if (r.segment_step > 0) {
    if (r.segment[1] == 0 && r.last_segment == last) r.laps = r.laps + 1;
  } else if (r.segment_step < 0) {
    if (r.last_segment == 0 && r.segment[1] == last) r.laps = r.laps - 1;
  }
  r.segment_step = 0;
  const uint32_t gate = gate_address(base, r.group[1], r.gate[1]);
  r.highest_lap = std::clamp<int32_t>(std::max<int32_t>(r.laps, r.highest_lap), 0, 2);

  ctx.r3 = at;
  sub_82646098(ctx, base);
  JetRacer& racer_i = racer(base, i);
  if (r.off_course_digit != 0) r.side_chain = 0;
  // Each digit of the off-course countdown after the first costs a charge.
  if (r.previous_off_course_digit != r.off_course_digit && r.off_course_digit > 0 &&
      r.off_course_digit != 5) {
    racer_i.boosts_left = std::max<int32_t>(racer_i.boosts_left - 1, 0);
  }

  const int32_t ticks = update_ticks(base);
  if (status.all_finished == 0 && static_cast<uint32_t>(kLocalRacer(base).get()) == i) {
    if (r.buoy_result != 0) {
      r.idle_timer = 0;
    } else if (racer_i.state <= kLastGroundState) {
      r.idle_timer = add_wrapping(r.idle_timer, ticks);
    }
  }
  r.idle_digit = countdown_digit(r.idle_timer, kIdleLimit);
  if (race_control(base).someone_finished != 0) {
    r.finish_timer = add_wrapping(r.finish_timer, ticks);
  }
  r.finish_digit = countdown_digit(r.finish_timer, kFinishLimit);

  // The buoy test writes its three answers into the frame.
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t out1 = frame.local(0x50), out2 = frame.local(0x54), out3 = frame.local(0x58);
  guest::store_u32(base, out1, 0);
  guest::store_u32(base, out2, 0);
  guest::store_u32(base, out3, 0);
  r.gate_distance = engine::dot4(engine::load_vec4(base, gate + kGatePlane), p);
  if (r.wrong_way == 0) {
    ctx.r3 = at;
    ctx.r4 = out1;
    ctx.r5 = out2;
    ctx.r6 = out3;
    sub_82646308(ctx, base);
    r.buoy_result = static_cast<int32_t>(guest::r32(ctx.r3));
  } else {
    r.buoy_result = 0;
  }
  const uint32_t buoy = guest::load_u32(base, out2);
  if (r.buoy_result != 0) {
    r.last_buoy = buoy;
    r.last_buoy_laps = r.laps;
  }
  r.judged_buoy = buoy;
  r.charge_gained = 0;
  if (r.buoy_result == 2) {
    clear_side_ring(r);
    r.side_chain = 0;
    r.missed_buoys = std::min<int32_t>(r.missed_buoys + 1, kMissLimit);
  }
  if (r.buoy_result == 1) {
    chain_side(base, r, racer_i, static_cast<int32_t>(guest::load_u32(base, out1)));
  }

  const float time_scale = image_float(base, kTimeScale), time_unit = image_float(base, kTimeUnit);
  r.race_time = static_cast<float>(status.race_time[i]) * time_scale * time_unit;
  // A new highest lap, or the last lap of the race done (the highest lap
  // stops at 2): the lap ends at the moment the start gate was crossed.
  if (r.highest_lap > max0 || (r.laps > lap0 && r.laps == status.laps)) {
    r.lap_event = r.laps == status.laps ? status.laps.get() : r.highest_lap.get();
    const Vec4 start_plane = engine::load_vec4(base, gate_address(base, 0, 0) + kGatePlane);
    const float t = crossing_fraction(base, start_plane, vec(r.last_position), p);
    r.race_time = r.race_time + t * time_scale * time_unit;
    ctx.r3 = at + offsetof(RacerProgress, lap_times);
    ctx.r5 = static_cast<uint32_t>(max0);
    ctx.f1 = r.race_time;
    sub_826469B0(ctx, base);
  }
  if (r.wrong_way == 0) {
    ctx.r3 = at;
    ctx.r4 = guest::load_u32(base, out3);
    sub_82646638(ctx, base);
  }
  put(r.last_position, p);
}
