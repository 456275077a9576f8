// A small burst of sparkles at a point of the card table: up to nine
// particles put into the two node pools of the sparkle effect, each with a
// jittered position, a launch velocity about a direction, a pull, a turn, a
// size, a colour and two frame counts. Only the start values are set here;
// the pool code moves, draws and frees the particles.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "velra_pch.h"

namespace {

using velra::game::casino_games::kSparkleEffect;
using velra::game::casino_games::SparkleEffect;
using velra::game::casino_games::SparkleParticle;
using velra::game::engine::Vec4;
using Particle = SparkleParticle;

constexpr uint32_t kParticles = 9;
// A draw below 40 of 100 takes pool B.
constexpr uint32_t kPoolChoices = 100, kPoolBChoices = 40;

// Image constants.
constexpr uint32_t kZero = 0x823E9434;          // K0
constexpr uint32_t kOne = 0x82063DE0;           // K1
constexpr uint32_t kJitter = 0x821CE4B8;        // spread of the start positions
constexpr uint32_t kMirror = 0x8228B9B0;        // factor of the direction's x
constexpr uint32_t kSpread = 0x821CE4A4;        // range of the side push
constexpr uint32_t kLaunchParams = 0x82289620;  // launch speed and turn ranges
constexpr uint32_t kPull = 0x82289630;          // vector, scaled per particle
constexpr uint32_t kPullScale = 0x820BD90C;
constexpr uint32_t kTurnScale = 0x821E0854;
constexpr uint32_t kSizeScale = 0x823EC650, kSizeBase = 0x823EC654;
constexpr uint32_t kCountScale = 0x8228B9D8;
constexpr uint32_t kLifetimeBase = 0x821CD504, kFadeBase = 0x821CE5A0;
constexpr uint32_t kKindValue = 0x33CC;        // word +60
constexpr uint32_t kColourValue = 0x00FFFFFF;  // word +64

constexpr uint32_t kBoundLocal = 0x50, kLaunchLocal = 0x60;

float unit_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

uint32_t s32_bits(float value) { return static_cast<uint32_t>(guest::to_s32(value)); }

}  // namespace

// r3 = the burst's parameter block (its launch ranges and pull vector are
// read at their fixed places), v1 = the point P, v2 = the direction V. Each
// particle draws its pool and takes a node; a pool with no node left ends
// the burst, keeping the particles made so far. No result.
PPC_FUNC_IMPL(__imp__sub_8246F410) {
  using guest::load_f32;
  using guest::store_f32;
  using guest::store_u32;
  using velra::game::engine::load_vec4;
  using velra::game::engine::store_vec4;
  const Vec4 point = velra::game::engine::vreg(ctx, 1);
  Vec4 direction = velra::game::engine::vreg(ctx, 2);
  direction[0] = direction[0] * load_f32(base, kMirror);

  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t bound = frame.local(kBoundLocal), launch = frame.local(kLaunchLocal);
  for (uint32_t i = 0; i < kParticles; ++i) {
    store_u32(base, bound, kPoolChoices);
    ctx.r3 = bound;
    sub_8273FB98(ctx, base);
    const bool pool_b = guest::r32(ctx.r3) < kPoolBChoices;
    ctx.r3 = kSparkleEffect + (pool_b ? SparkleEffect::kPoolB : SparkleEffect::kPoolA);
    sub_82446FB8(ctx, base);
    const uint32_t node = guest::r32(ctx.r3);
    if (node == 0) break;

    const float zero = load_f32(base, kZero), one = load_f32(base, kOne);
    sub_827424D0(ctx, base);
    const Vec4 j = velra::game::engine::vreg(ctx, 1);
    const float jitter = load_f32(base, kJitter);
    Vec4 position;
    for (int l = 0; l < 4; ++l) position[l] = point[l] + jitter * j[l];
    store_vec4(base, node + Particle::kPosition, position);

    ctx.r3 = launch;
    ctx.r4 = kLaunchParams;
    velra::game::engine::set_vreg(ctx, 1, direction);
    sub_82461158(ctx, base);
    const Vec4 l_vec = load_vec4(base, launch);
    Vec4 velocity;
    for (int l = 0; l < 4; ++l) velocity[l] = one * l_vec[l];
    store_vec4(base, node + Particle::kVelocity, velocity);

    // A sideways push: a random direction in the screen plane.
    const float u1 = unit_draw(ctx, base), u2 = unit_draw(ctx, base);
    const float spread = load_f32(base, kSpread);
    Vec4 push = {u2 * spread - one, u1 * spread - one, zero, zero};
    const float length = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    for (float& lane : push) lane = length == 0.0f ? 0.0f : lane / length;
    const float push_scale = zero * unit_draw(ctx, base);
    for (int l = 0; l < 4; ++l) velocity[l] = velocity[l] + push_scale * push[l];
    store_vec4(base, node + Particle::kVelocity, velocity);

    const float pull_scale = (unit_draw(ctx, base) + one) * load_f32(base, kPullScale);
    Vec4 pull = load_vec4(base, kPull);
    for (float& lane : pull) lane = lane * pull_scale;
    store_vec4(base, node + Particle::kAcceleration, pull);
    store_f32(base, node + Particle::kAngle, unit_draw(ctx, base) * load_f32(base, kTurnScale));
    store_f32(base, node + Particle::kSpin, unit_draw(ctx, base) * zero);
    store_f32(
        base, node + Particle::kSize,
        guest::fma(unit_draw(ctx, base), load_f32(base, kSizeScale), load_f32(base, kSizeBase)));
    store_u32(base, node + Particle::kColourA, kKindValue);
    store_u32(base, node + Particle::kColourB, kColourValue);
    const float scale = load_f32(base, kCountScale);
    store_u32(base, node + Particle::kLifetime,
              s32_bits(guest::fma(unit_draw(ctx, base), scale, load_f32(base, kLifetimeBase))));
    store_u32(base, node + Particle::kAge, 0);
    store_u32(base, node + Particle::kFadeStart,
              s32_bits(guest::fma(unit_draw(ctx, base), scale, load_f32(base, kFadeBase))));
  }
}
