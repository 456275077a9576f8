// The racers' spray particles: once per frame every racer's spawner takes
// particles from its share of the pool of 40 (recycling the one closest to
// expiry when the share is full) and starts them at its spray point, then
// every live particle is moved, slowed, pulled down, grown and faded in or
// out. A paused game neither spawns nor moves any.
#include <optional>

#include "minigames/watercraft_events/spray_common.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::spray;

namespace {

constexpr uint32_t kTicksPerStep = 0x821CB16C;
constexpr uint32_t kFallRate = 0x821CD730;     // downward acceleration
constexpr uint32_t kLargestSize = 0x821CD678;  // growth stops here
constexpr uint32_t kGrowth = 0x821CE4BC;       // size added per frame
constexpr uint32_t kFadeRate = 0x82064494;     // opacity per unit of frame step
constexpr uint32_t kFullOpacity = 0x8228BBA8;
constexpr uint32_t kDeflection = 0x823EB800;  // double, radians
constexpr uint32_t kLaunchSpeed = 0x821CD6F0;
constexpr uint32_t kNearWeight = 0x821CB090;
constexpr uint32_t kFarWeight = 0x821CB094;

constexpr uint32_t kLeastThrust = 0x82064494;  // a racer below it leaves no wake
constexpr uint32_t kLongestLowHull = 0x821E277C;
constexpr uint32_t kReleaseSpeed = 0x821CB0B8;  // above it the kept spray slot is let go
constexpr uint32_t kSpawnCounts = 0x821CD734;   // six s32 by spray level 0..5
constexpr int32_t kTopLevel = 5;

constexpr int16_t kFree = -1;
constexpr int32_t kFadeOutLife = 30;  // a particle below this life fades out
constexpr uint32_t kSprayEmitter = 74;
constexpr uint32_t kEmittersPerSpawn = 3;

uint32_t particle_address(uint32_t pool, uint32_t index) {
  return pool + sizeof(JetParticle) * index;
}

// One frame of a live particle.
void step_particle(uint8_t* base, JetParticle& p, float step, int32_t ticks) {
  const Vec4 velocity = vec(p.velocity);
  put(p.position, madd(velocity, step, vec(p.position)));
  p.angle = static_cast<int16_t>(p.angle.get() + p.spin.get());
  Vec4 slowed = madd(velocity, -(p.drag.get() * step), velocity);
  p.flag = 0;
  slowed[1] = slowed[1] - step * k(base, kFallRate);
  put(p.velocity, slowed);
  if (p.size.get() < k(base, kLargestSize)) p.size = p.size.get() + k(base, kGrowth);

  float opacity = p.opacity.get();
  if (p.life.get() < kFadeOutLife) {
    opacity = opacity - step * k(base, kFadeRate);
    if (!(opacity > k(base, kZero))) {
      opacity = k(base, kZero);
      p.life = kFree;
    }
  } else {
    opacity = opacity + step * k(base, kFadeRate);
    p.life = static_cast<int16_t>(p.life.get() - ticks);
  }
  if (opacity > k(base, kFullOpacity)) opacity = k(base, kFullOpacity);
  if (opacity < k(base, kZero)) opacity = k(base, kZero);
  p.opacity = opacity;
}

// The particle a spawn of the record takes: the first of its share with a
// life of 0 or less, else the one with the smallest life (the lowest index
// of equal ones); the entry at the share's first index when the share is
// empty. Entries outside the pool's 40 are never taken, so a share that
// reaches past it yields only its entries inside, and none may be left.
std::optional<uint32_t> choose_particle(uint8_t* base, uint32_t pool, const JetRacerEffects& r) {
  const int32_t first = r.shares[0].first.get(), count = r.shares[0].count.get();
  auto in_pool = [](int64_t i) { return i >= 0 && i < kParticleCount; };
  if (count <= 0) {
    if (!in_pool(first)) return std::nullopt;
    return static_cast<uint32_t>(first);
  }
  std::optional<uint32_t> smallest;
  int16_t smallest_life = 0;
  for (int64_t i = first; i < int64_t{first} + count; ++i) {
    if (!in_pool(i)) continue;
    const auto index = static_cast<uint32_t>(i);
    const int16_t life = guest::at<JetParticle>(base, particle_address(pool, index)).life.get();
    if (life <= 0) return index;
    if (!smallest || life < smallest_life) {
      smallest = index;
      smallest_life = life;
    }
  }
  return smallest;
}

}  // namespace

// The spray particle stage of the race's effect update: each racer's spawner
// (records 0..3 in order), then one frame of every live particle (life 0 or
// more). Nothing happens while the game is paused.
PPC_FUNC_IMPL(__imp__sub_8264E9F8) {
  if (kPauseByte(base) != 0) return;
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    ctx.r3 = racer_effects_address(i);
    sub_8264E5B8(ctx, base);
  }
  const uint32_t pool = kParticlePool(base);
  if (pool == 0) return;  // no arena held the pool
  const float step = kFrameStep(base);
  const int32_t ticks = guest::to_s32(step * k(base, kTicksPerStep) + k(base, kHalf));
  for (uint32_t n = 0; n < kParticleCount; ++n) {
    auto& p = guest::at<JetParticle>(base, particle_address(pool, n));
    if (p.life.get() >= 0) step_particle(base, p, step, ticks);
  }
}

// The spawner of record r3, run by the stage above: a racer with thrust,
// whose hull has not stayed low too long, spawns the count of its spray
// level (+420 truncated, held to 0..5) spread along the craft at t = Z / n,
// 1 / n, ..., (n - 1) / n; the particle of the first spawn, when there is
// one, is kept in +480, which a fast racer lets go first.
PPC_FUNC_IMPL(__imp__sub_8264E5B8) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index)) return;
  JetRacerEffects& r = effects(base, record);
  if (k(base, kLeastThrust) > racer_record(base, racer_index).thrust.get()) return;
  if (r.low_hull_time.get() > k(base, kLongestLowHull)) return;
  int32_t level = guest::to_s32(r.spray_level.get());
  level = level < 0 ? 0 : (level > kTopLevel ? kTopLevel : level);
  if (k(base, kReleaseSpeed) < r.speed.get()) r.first_particle = 0;
  const auto n = static_cast<int32_t>(guest::load_u32(base, kSpawnCounts + 4 * level));
  if (n <= 0) return;
  const auto count = static_cast<float>(n);
  uint32_t first = 0;
  for (int32_t i = 0; i < n; ++i) {
    ctx.r3 = record;
    ctx.f1 = (i == 0 ? k(base, kZero) : static_cast<float>(i)) / count;
    sub_8264E6F0(ctx, base);
    if (i == 0) first = guest::r32(ctx.r3);
  }
  if (first != 0) r.first_particle = first;
}

// One spray spawn of record r3 (f1, the spawn's fraction of the frame, is not
// used): takes a particle of the racer's share, starts it at the spray point
// along the spray direction turned by the deflection angle, and starts three
// spray emitters along the segment from the spray point to the look-ahead
// point. r3 = the particle's address; 0 when the share names no particle of
// the pool, and then nothing is drawn, written or started.
PPC_FUNC_IMPL(__imp__sub_8264E6F0) {
  const uint32_t record = guest::r32(ctx.r3);
  JetRacerEffects& r = effects(base, record);
  const uint32_t pool = kParticlePool(base);
  uint32_t racer_index = 0;
  const std::optional<uint32_t> chosen = choose_particle(base, pool, r);
  if (pool == 0 || !chosen || !racer_of(base, record, racer_index)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t particle = particle_address(pool, *chosen);
  auto& p = guest::at<JetParticle>(base, particle);

  sub_8264C0F8(ctx, base);  // every spawn consumes one draw

  const double angle = guest::load_f64(base, kDeflection);
  const float c = velra::crt::math_cos(ctx, base, angle);
  const float s = velra::crt::math_sin(ctx, base, angle);
  Vec4 v = vec(r.spray_direction);
  v[2] = v[2] * c - v[0] * s;
  v[0] = v[0] * c + v[2] * s;  // with the turned z, as the game turns it
  v = cm::scale(v, k(base, kLaunchSpeed));
  v = madd(vec(r.direction), k(base, kZero), v);
  put(p.velocity, v);
  const Vec4 start = vec(r.spray_point);
  put(p.position, start);

  const Vec4 ahead = vec(r.spray_ahead);
  const Vec4 points[kEmittersPerSpawn] = {
      ahead,
      madd(ahead, k(base, kNearWeight), cm::scale(start, k(base, kFarWeight))),
      madd(ahead, k(base, kFarWeight), cm::scale(start, k(base, kNearWeight))),
  };
  for (const Vec4& at : points)
    start_emitter(ctx, base, kSprayEmitter, at, v, spray_scale(base, racer_index));
  ctx.r3 = particle;
}
