// The racers' bow waves. Each of the four producers follows one racer (or,
// with racer -1, stands for a fixed wave source of the course at the course
// line's point) and emits single fronts into the shared list B: its strength
// grows with the racer's distance to the course line and falls with its
// crowding; its countdown is shorter the faster the racer moves. The fronts
// start around the bow, ahead of the racer, and run out sideways.
//
// A producer whose racer word is outside 0..3 acts as a course source, so no
// racer record outside the array is read; a course source's new countdown
// takes its plain reset value (no speed to scale it by). A slot whose slot
// word does not name one of the list's parameter records is not restarted.
#include <cmath>
#include <utility>

#include "minigames/water_surface/wave_producers.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/course_geometry.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water;
namespace producers = velra::game::water::producers;
namespace cm = velra::game::watercraft::craft_math;
namespace ms = velra::game::model_slots;
using cm::k;
using velra::game::engine::Vec4;
using velra::game::watercraft::rig;

constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kRootFloor = 0x823EB93C;      // smallest squared distance that is rooted
constexpr uint32_t kFarDistance = 0x821E2778;    // distance from which the far value counts
constexpr uint32_t kFarValue = 0x823EB930;       // double
constexpr uint32_t kDistanceScale = 0x821CE4BC;  // also the speed's base
constexpr uint32_t kSpeedSpread = 0x821CB190;
constexpr uint32_t kCrestBase = 0x821CE610;
constexpr uint32_t kCrestSpread = 0x821CD504;  // also the bow's random reach
constexpr uint32_t kStrengthSpeed = 0x821CE6D4;
constexpr uint32_t kStrengthSpeedScale = 0x82E71FE4;
constexpr uint32_t kStrengthSlope = 0x82064468;
constexpr uint32_t kStrengthBase = 0x82194838;
constexpr uint32_t kLowestShare = 0x821CD50C;
constexpr uint32_t kHighestShare = 0x821CD510;
constexpr uint32_t kReachSpeed = 0x821E277C;
constexpr uint32_t kReachSlope = 0x821E2DBC;
constexpr uint32_t kReachBase = 0x821CE354;
constexpr uint32_t kSideScale = 0x823EC2B8;
constexpr uint32_t kSideBase = 0x821CB16C;  // also the countdown's base
constexpr uint32_t kTurnScale = 0x821E0854;
constexpr uint32_t kCourseOffsetBase = 0x821CD518;
constexpr uint32_t kCourseOffsetScale = 0x823EC2BC;
constexpr uint32_t kRunBase = 0x821CD520;
constexpr uint32_t kRunScale = 0x823EC2B4;
constexpr uint32_t kSpeedForCountdown = 0x821CE4C0;
constexpr uint32_t kCountdownScale = 0x821CE4A4;

BowWaveProducer& producer(uint8_t* base, uint32_t address) {
  return guest::at<BowWaveProducer>(base, address);
}

// The pair (0, offset base + r x offset scale), r a fresh unit float, turned
// by a second fresh unit float x the turn scale with the planar rotation.
std::pair<float, float> turned_offset(PPCContext& ctx, uint8_t* base, uint32_t offset_base,
                                      uint32_t offset_scale) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t pair = frame.local(0x50);
  const float r = producers::random_unit(ctx, base);
  guest::store_f32(base, pair, 0.0f);
  guest::store_f32(base, pair + 4, guest::fma(r, k(base, offset_scale), k(base, offset_base)));
  const float turn = producers::random_unit(ctx, base) * k(base, kTurnScale);
  ctx.r3 = pair;
  ctx.f1 = turn;
  sub_82659F50(ctx, base);
  return {guest::load_f32(base, pair), guest::load_f32(base, pair + 4)};
}

// The strength factor of a producer at the racer's place.
float strength_factor(PPCContext& ctx, uint8_t* base, int32_t racer, const CourseLine& line) {
  const float half = k(base, kHalf);
  if (!producers::is_racer(racer)) return half;
  const auto& p = rig(base, static_cast<uint32_t>(racer)).position;
  ctx.r3 = producers::packed_point(p.x, p.z);
  ctx.r4 = line.points.get();
  ctx.r5 = guest::sign_extend(line.count);
  sub_8265DE20(ctx, base);
  float d = static_cast<float>(ctx.f1);
  if (d > k(base, kRootFloor)) d = std::sqrt(d);
  float product = d >= k(base, kFarDistance)
                      ? static_cast<float>(guest::load_f64(base, kFarValue) *
                                           static_cast<double>(k(base, kDistanceScale)))
                      : d * k(base, kDistanceScale);
  if (product < half) product = half;
  return product * guest::load_f32(base, kCrowdingWeights + 4 * static_cast<uint32_t>(racer));
}

// 3 x trunc(n x f): n a random whole number of countdown units, f the share
// by which a racer faster than the countdown's speed shortens it.
int32_t new_countdown(PPCContext& ctx, uint8_t* base, int32_t racer) {
  float v = 0.0f;
  if (producers::is_racer(racer)) {
    const auto& q = rig(base, static_cast<uint32_t>(racer)).velocity;
    v = ms::length3({q.x, q.y, q.z, q.w});
  }
  const float limit = k(base, kSpeedForCountdown);
  const float f = v > limit ? limit / v : k(base, kImageOne);
  const float r = producers::random_unit(ctx, base);
  const int32_t n = guest::to_s32(guest::fma(r, k(base, kCountdownScale), k(base, kSideBase)));
  const int32_t units = guest::to_s32(static_cast<float>(n) * f);
  return static_cast<int32_t>(3u * static_cast<uint32_t>(units));
}

}  // namespace

// Bow-wave producer step: r3 = a `BowWaveProducer`.
PPC_FUNC_IMPL(__imp__sub_826580F0) {
  if (kWaterPause(base) != 0) return;
  const uint32_t address = guest::r32(ctx.r3);
  BowWaveProducer& p = producer(base, address);
  const int32_t racer = p.racer;
  const uint32_t line_address = producers::course_line(base);
  const auto& line = guest::at<CourseLine>(base, line_address);
  p.strength = strength_factor(ctx, base, racer, line) * line.strength;
  if (!producers::count_down(base, p.countdown)) return;
  if (p.strength > 0.0f) {
    const int32_t count = p.count;
    const uint32_t slot = producers::pick_slot(ctx, base, p.sources, count);
    const int32_t j = guest::at<WaveSource>(base, slot).slot;
    if (j >= 0 && j < count) {
      const uint32_t params = p.params + sizeof(WaveParams) * static_cast<uint32_t>(j);
      ctx.r3 = params;
      ctx.r4 = address;
      ctx.r5 = line_address;
      sub_82658378(ctx, base);
      const auto& w = guest::at<WaveParams>(base, params);
      ctx.r3 = producers::packed_point(w.start[0], w.start[1]);
      sub_82659B70(ctx, base);
      producers::restart_source(ctx, base, slot, count, static_cast<float>(ctx.f1));
    }
  }
  p.countdown = new_countdown(ctx, base, racer);
}

// Bow-wave parameters: r3 = the `WaveParams` to fill, r4 = the producer,
// r5 = the course line.
PPC_FUNC_IMPL(__imp__sub_82658378) {
  const uint32_t params = guest::r32(ctx.r3);
  const BowWaveProducer& p = producer(base, guest::r32(ctx.r4));
  const auto& line = guest::at<CourseLine>(base, guest::r32(ctx.r5));
  auto& w = guest::at<WaveParams>(base, params);
  const int32_t racer = p.racer;
  const float one = k(base, kImageOne);
  w.source_count = 0;
  w.speed = producers::random_spread(ctx, base, kDistanceScale, kSpeedSpread);
  w.crest_length = producers::random_spread(ctx, base, kCrestBase, kCrestSpread);

  float x = p.strength;
  if (producers::is_racer(racer)) {
    const float speed = rig(base, static_cast<uint32_t>(racer)).horizontal_speed;
    const float g =
        cm::unit_clamp(base, (speed - k(base, kStrengthSpeed)) * k(base, kStrengthSpeedScale));
    x = guest::fma(g, k(base, kStrengthSlope), k(base, kStrengthBase)) * x;
  }
  w.lowest = x * k(base, kLowestShare);
  w.highest = x * k(base, kHighestShare);
  w.wavelength = one;

  float start_x, start_z;
  if (!producers::is_racer(racer)) {
    const auto [ox, oz] = turned_offset(ctx, base, kCourseOffsetBase, kCourseOffsetScale);
    start_x = line.point[0] + ox;
    start_z = line.point[1] + oz;
  } else {
    const auto& r = rig(base, static_cast<uint32_t>(racer));
    const Vec4 position{r.position.x, r.position.y, r.position.z, r.position.w};
    const Vec4 forward =
        ms::normalize3({r.world_z_axis.x, 0.0f, r.world_z_axis.z, r.world_z_axis.w});
    const float g =
        cm::unit_clamp(base, (r.horizontal_speed - k(base, kReachSpeed)) * r.world_y_axis.y);
    const float reach = guest::fma(g, k(base, kReachSlope), k(base, kReachBase));
    const float r1 = producers::random_unit(ctx, base);
    const float r2 = producers::random_unit(ctx, base);
    const float side = guest::fma(r2, k(base, kSideScale), k(base, kSideBase));
    const float r3 = producers::random_unit(ctx, base);
    const float turn = r3 * k(base, kTurnScale);
    const float ahead = guest::fma(k(base, kCrestSpread), r1, reach);
    const Vec4 sideways =
        velra::game::watercraft::course::turned(ctx, base, turn, ms::scale(forward, side));
    const Vec4 start = ms::add(ms::madd(forward, ahead, position), sideways);
    start_x = start[0];
    start_z = start[2];
  }
  w.start[0] = start_x;
  w.start[1] = start_z;
  const auto [ex, ez] = turned_offset(ctx, base, kRunBase, kRunScale);
  w.end[0] = start_x + ex;
  w.end[1] = start_z + ez;
}
