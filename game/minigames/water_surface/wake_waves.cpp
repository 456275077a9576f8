// The racers' wakes. Each racer's wake producer emits into the racer's own
// group of list C: above a speed threshold, up to two fronts per emission,
// one for each arm of the wake, each placed by the arm's lateral offset and
// arm angle and turned with the craft's heading. Every front of a group reads
// the group's one parameter record, rewritten before each restart.
//
// A producer whose racer word is outside 0..3 does nothing: there is no
// activity word or racer record for it.
#include "minigames/water_surface/wave_producers.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water;
namespace producers = velra::game::water::producers;
namespace cm = velra::game::watercraft::craft_math;
namespace ms = velra::game::model_slots;
using cm::k;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;

constexpr uint32_t kWakeSpeed = 0x821CB62C;  // speed threshold
constexpr uint32_t kWakeScale = 0x821CE4D0;
constexpr uint32_t kWakeBase = 0x821CD6D4;  // also the lowest strength's share
constexpr uint32_t kHighestShare = 0x821CE03C;
constexpr uint32_t kGateScale = 0x823EB96C;
constexpr uint32_t kSpeedBase = 0x821CE3C0;
constexpr uint32_t kSpeedSpread = 0x821CB0B8;
constexpr uint32_t kCrestBase = 0x821CD5E0;
constexpr uint32_t kCrestSpread = 0x821CD5E4;
constexpr uint32_t kSetBackScale = 0x823EC2AC;
constexpr uint32_t kSetBackBase = 0x821CD578;
constexpr uint32_t kRestartFactor = 0x821CE4A4;
constexpr uint32_t kCountdownBase = 0x821CE354;

// One arm of the wake: its lateral offset, its run along the arm, its angle.
struct Arm {
  uint32_t offset;  // x of V1
  uint32_t run;     // x of V2
  uint32_t angle;
};
constexpr Arm kArms[2] = {
    {0x82200B94, 0x821CE610, 0x823EC2A8},
    {0x823EBA70, 0x821CE034, 0x823EC2B0},
};
// The gate floats: the first arm runs while its float lies below the gate
// value, the second while its float lies above it.
constexpr uint32_t kFirstArmGate = 0x8228AD4C;
constexpr uint32_t kSecondArmGate = 0x821E2778;

// The rotation about the vertical axis by `angle`, through the engine's
// rotation builder.
Mat4 rotation_about_y(PPCContext& ctx, uint8_t* base, float angle) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t matrix = (frame.local(0x50) + 15) & ~15u;
  ctx.r3 = matrix;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  return velra::game::engine::load_mat4(base, matrix);
}

// Fills the group's parameter record for one arm and restarts a slot of the
// group with it.
void emit_front(PPCContext& ctx, uint8_t* base, const WakeProducer& p, const Arm& arm,
                const Vec4& position, float heading, float t) {
  const int32_t count = p.count;
  const uint32_t slot = producers::pick_slot(ctx, base, p.sources, count);
  auto& w = guest::at<WaveParams>(base, p.params);
  w = WaveParams{};
  w.speed = producers::random_spread(ctx, base, kSpeedBase, kSpeedSpread);
  w.crest_length = producers::random_spread(ctx, base, kCrestBase, kCrestSpread);
  w.lowest = p.strength * k(base, kWakeBase);
  w.highest = p.strength * k(base, kHighestShare);
  w.wavelength = k(base, kImageOne);
  const Mat4 turn = rotation_about_y(ctx, base, heading);
  const Mat4 spread = rotation_about_y(ctx, base, k(base, arm.angle));
  const Vec4 v1{k(base, arm.offset), 0.0f,
                guest::fma(t, k(base, kSetBackScale), k(base, kSetBackBase)), 0.0f};
  const Vec4 v2{k(base, arm.run), 0.0f, 0.0f, 0.0f};
  const Vec4 start = ms::add(position, cm::direction_through(v1, turn));
  const Vec4 end = ms::add(
      position, cm::direction_through(ms::add(v1, cm::direction_through(v2, spread)), turn));
  w.start[0] = start[0];
  w.start[1] = start[2];
  w.end[0] = end[0];
  w.end[1] = end[2];
  producers::restart_source(ctx, base, slot, count, k(base, kRestartFactor));
}

}  // namespace

// Wake producer step: r3 = a `WakeProducer`.
PPC_FUNC_IMPL(__imp__sub_82658740) {
  if (kWaterPause(base) != 0) return;
  auto& p = guest::at<WakeProducer>(base, guest::r32(ctx.r3));
  const int32_t racer = p.racer;
  if (!producers::is_racer(racer)) return;
  const auto index = static_cast<uint32_t>(racer);
  if (guest::load_u32(base, velra::game::watercraft::kRacerPresent + 4 * index) == 0) return;
  const auto& r = velra::game::watercraft::rig(base, index);

  const float u = r.hull_value > 0.0f ? static_cast<float>(r.horizontal_speed) : 0.0f;
  const float threshold = k(base, kWakeSpeed);
  float t = 0.0f;
  if (u < threshold) {
    p.strength = 0.0f;
  } else {
    t = cm::unit_clamp(base, (u - threshold) * k(base, kWakeScale));
    p.strength = guest::fma(t, k(base, kWakeScale), k(base, kWakeBase));
  }
  if (!producers::count_down(base, p.countdown)) return;

  if (p.strength > 0.0f) {
    const float gate = r.angles.z * k(base, kGateScale);
    const Vec4 position{r.position.x, r.position.y, r.position.z, r.position.w};
    const float heading = r.angles.y;
    if (k(base, kFirstArmGate) < gate) emit_front(ctx, base, p, kArms[0], position, heading, t);
    if (k(base, kSecondArmGate) > gate) emit_front(ctx, base, p, kArms[1], position, heading, t);
  }
  // The draw only advances the generator: the unit float is scaled by zero.
  const float r0 = producers::random_unit(ctx, base);
  const int32_t n = guest::to_s32(guest::fma(r0, k(base, kImageZero), k(base, kCountdownBase)));
  p.countdown = static_cast<int32_t>(3u * static_cast<uint32_t>(n));
}
