// Sparkles: the emitter that bursts a batch of them into the effect's two
// pools, the frame step of one pool and the random integer range the effect
// emitters share.
#include "minigames/casino_games/sparkle_particles.h"

#include <immintrin.h>

#include <cmath>

#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/particle_pools.h"
#include "velra_pch.h"

namespace {

namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using velra::game::casino_games::kNodeNext;
using velra::game::casino_games::kSparklePoolA;
using velra::game::casino_games::kSparklePoolB;
using velra::game::casino_games::ParticlePool;
using P = velra::game::casino_games::SparkleParticle;

// Image constants.
constexpr uint32_t kOne = 0x82063DE0;  // pool B's size factor, velocity decay, spin sign
constexpr uint32_t kPoolAFactor = 0x821CE610;
constexpr uint32_t kJitter = 0x82064494;
constexpr uint32_t kTurnScale = 0x823EC318;
constexpr uint32_t kTurnOffset = 0x82B49034;  // data word
constexpr uint32_t kSpeedBase = 0x8228A500, kSpeedRange = 0x821CE3C0;
constexpr uint32_t kRest = 0x823E9434, kFall = 0x82289978;
constexpr uint32_t kAngleScale = 0x821E0854;
constexpr uint32_t kSpinBase = 0x821CE354, kSpinRange = 0x8228B9D8, kSpinScale = 0x823EB8F8;
constexpr uint32_t kOtherSign = 0x8228B9B0;
constexpr uint32_t kSizeScale = 0x823EC5A0, kSizeBase = 0x821CB0C0;
constexpr uint32_t kSizeDecay = 0x8228A570;

// Colour pairs of the nine girls: colour A, colour B.
constexpr uint32_t kGirlColours = 0x8228A518;
constexpr uint32_t kGirls = 9;

constexpr uint32_t kPoolChoices = 100, kPoolBChoices = 50;
constexpr uint32_t kLifeLow = 15, kLifeHigh = 30;

float unit_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A random integer below (or, inclusive, up to) the bound, through the word
// at `scratch`.
uint32_t integer_draw(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t bound,
                      bool inclusive) {
  store_u32(base, scratch, bound);
  ctx.r3 = scratch;
  if (inclusive)
    sub_8273FAB8(ctx, base);
  else
    sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

__m128 vector_draw(PPCContext& ctx, uint8_t* base) {
  sub_827424D0(ctx, base);
  return _mm_setr_ps(guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
                     guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3));
}

template <typename V>
__m128 lanes_of(const V& v) {
  return _mm_setr_ps(guest::v128_element(v, 0), guest::v128_element(v, 1),
                     guest::v128_element(v, 2), guest::v128_element(v, 3));
}

// The current girl's colour pair; a code outside the table (254 and 255 for
// no girl) takes the first entry.
uint32_t girl_colour(PPCContext& ctx, uint8_t* base, uint32_t word) {
  sub_826CA8B0(ctx, base);
  uint32_t g = r32(ctx.r3) & 0xFF;
  if (g >= kGirls) g = 0;
  return load_u32(base, kGirlColours + 8 * g + word);
}

}  // namespace

// r3 = lo, r4 = hi: r3 = lo + (hi - lo) x a unit draw, one fused step in
// single precision, truncated; lo to hi - 1 for lo below hi.
PPC_FUNC_IMPL(__imp__sub_82447218) {
  const auto lo = static_cast<int32_t>(r32(ctx.r3)), hi = static_cast<int32_t>(r32(ctx.r4));
  const float f = unit_draw(ctx, base);
  const float span = static_cast<float>(hi - lo);
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(guest::fma(span, f, static_cast<float>(lo))));
}

// r3 = sparkle effect, r4 = count (signed), v1 = origin, v2 = direction.
// Each sparkle draws its pool (below 50 of 100: pool B), is allocated (a full
// pool drops it), and gets a jittered position, a turned and jittered
// direction times a random speed, the fixed acceleration, a random angle,
// spin and size, the current girl's colours and a lifetime of 15 to 29.
PPC_FUNC_IMPL(__imp__sub_82443D18) {
  const uint32_t effect = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  if (count <= 0) return;
  const __m128 origin = lanes_of(ctx.v[1]);
  const float dx = guest::v128_element(ctx.v[2], 0), dy = guest::v128_element(ctx.v[2], 1),
              dz = guest::v128_element(ctx.v[2], 2);

  guest::Frame frame(ctx, base, 224);
  const uint32_t bound = frame.local(80), matrix = (frame.local(96) + 15) & ~15u;
  const __m128 jitter = lanes::splat(load_f32(base, kJitter));
  const float rest = load_f32(base, kRest);
  for (int32_t n = 0; n < count; ++n) {
    const bool pool_b = integer_draw(ctx, base, bound, kPoolChoices, false) < kPoolBChoices;
    const uint32_t pool = effect + (pool_b ? kSparklePoolB : kSparklePoolA);
    const float factor = load_f32(base, pool_b ? kOne : kPoolAFactor);
    const uint32_t p = ParticlePool::allocate(base, pool);
    if (p == 0) continue;

    lanes::store_vec(base, p + P::kPosition,
                     lanes::add(origin, lanes::mul(vector_draw(ctx, base), jitter)));

    const float f = unit_draw(ctx, base);
    ctx.r3 = matrix;
    ctx.f1 = guest::fma(f, load_f32(base, kTurnScale), -load_f32(base, kTurnOffset));
    sub_82417B28(ctx, base);
    const auto row = [&](uint32_t i) { return lanes::load_vec(base, matrix + 16 * i); };
    __m128 d =
        lanes::add(lanes::mul(lanes::splat(dx), row(0)), lanes::mul(lanes::splat(dy), row(1)));
    d = lanes::add(lanes::add(d, lanes::mul(lanes::splat(dz), row(2))), row(3));

    const __m128 r = vector_draw(ctx, base);
    const float rx = _mm_cvtss_f32(r), ry = _mm_cvtss_f32(_mm_shuffle_ps(r, r, 1)),
                rz = _mm_cvtss_f32(_mm_shuffle_ps(r, r, 2));
    const float length = rx * rx + ry * ry + rz * rz;
    if (length != 0.0f) {
      const __m128 unit = lanes::mul(r, lanes::splat(1.0f / std::sqrt(length)));
      d = lanes::add(d, lanes::mul(unit, jitter));
    }

    const float speed =
        guest::fma(-unit_draw(ctx, base), load_f32(base, kSpeedRange), load_f32(base, kSpeedBase));
    lanes::store_vec(base, p + P::kVelocity, lanes::mul(d, lanes::splat(speed)));
    lanes::store_vec(base, p + P::kAcceleration,
                     _mm_setr_ps(rest, load_f32(base, kFall), rest, rest));

    store_f32(base, p + P::kAngle, unit_draw(ctx, base) * load_f32(base, kAngleScale));
    const float s =
        guest::fma(-unit_draw(ctx, base), load_f32(base, kSpinRange), load_f32(base, kSpinBase));
    const bool first = integer_draw(ctx, base, bound, 2, true) == 0;
    const float sign = load_f32(base, first ? kOne : kOtherSign);
    store_f32(base, p + P::kSpin, sign * (s * load_f32(base, kSpinScale)));
    const float t = unit_draw(ctx, base);
    store_f32(base, p + P::kSize,
              factor * guest::fma(t, load_f32(base, kSizeScale), load_f32(base, kSizeBase)));

    store_u32(base, p + P::kColourA, girl_colour(ctx, base, 0));
    store_u32(base, p + P::kColourB, girl_colour(ctx, base, 4));
    ctx.r3 = kLifeLow;
    ctx.r4 = kLifeHigh;
    sub_82447218(ctx, base);
    store_u32(base, p + P::kLifetime, r32(ctx.r3));
    store_u32(base, p + P::kAge, 0);
  }
}

// r3 = sparkle pool: every live sparkle, newest first, accelerates, moves,
// turns and ages by one frame, then its speed and size decay; a sparkle older
// than its lifetime goes back to the pool.
PPC_FUNC_IMPL(__imp__sub_82446DE0) {
  const uint32_t pool = r32(ctx.r3);
  const __m128 decay = lanes::splat(load_f32(base, kOne));
  const float shrink = load_f32(base, kSizeDecay);
  uint32_t node = load_u32(base, pool + ParticlePool::kUsedHead);
  while (node != 0) {
    const uint32_t next = load_u32(base, node + kNodeNext);
    const uint32_t p = node + velra::game::casino_games::kNodePayload;
    const __m128 velocity = lanes::add(lanes::load_vec(base, p + P::kVelocity),
                                       lanes::load_vec(base, p + P::kAcceleration));
    lanes::store_vec(base, p + P::kPosition,
                     lanes::add(lanes::load_vec(base, p + P::kPosition), velocity));
    store_f32(base, p + P::kAngle, load_f32(base, p + P::kAngle) + load_f32(base, p + P::kSpin));
    const auto age = static_cast<int32_t>(load_u32(base, p + P::kAge)) + 1;
    store_u32(base, p + P::kAge, static_cast<uint32_t>(age));
    lanes::store_vec(base, p + P::kVelocity, lanes::mul(velocity, decay));
    store_f32(base, p + P::kSize, load_f32(base, p + P::kSize) * shrink);
    if (age > static_cast<int32_t>(load_u32(base, p + P::kLifetime)))
      ParticlePool::release(base, pool, node);
    node = next;
  }
}
