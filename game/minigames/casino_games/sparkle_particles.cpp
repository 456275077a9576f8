// Sparkles: the emitter that bursts a batch of them into the effect's two
// pools, the frame step of one pool, the random integer range the effect
// emitters share, and the sparkle trail that drives them.
#include "minigames/casino_games/sparkle_particles.h"

#include <immintrin.h>

#include <cmath>

#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/particle_draws.h"
#include "minigames/casino_games/node_access.h"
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
using velra::game::casino_games::ParticlePool;
using velra::game::casino_games::unit_draw;
using velra::game::casino_games::unit_or_zero;
using velra::game::casino_games::vector_draw;
using E = velra::game::casino_games::SparkleEffect;
using P = velra::game::casino_games::SparkleParticle;
using velra::game::engine::Vec4;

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

template <typename V>
__m128 lanes_of(const V& v) {
  return _mm_setr_ps(guest::v128_element(v, 0), guest::v128_element(v, 1),
                     guest::v128_element(v, 2), guest::v128_element(v, 3));
}
template <typename V>
void set_lanes(V& v, __m128 x) {
  const Vec4 f = lanes::vec(x);
  for (int i = 0; i < 4; ++i) guest::v128_set_element(v, i, f[i]);
}

// The trail's direction from the stored start and end points.
__m128 trail_direction(const uint8_t* base, uint32_t effect) {
  return unit_or_zero(lanes::sub(lanes::load_vec(base, effect + E::kEnd),
                                 lanes::load_vec(base, effect + E::kStart)));
}

void emit(PPCContext& ctx, uint8_t* base, uint32_t effect, uint32_t count, __m128 at, __m128 dir) {
  ctx.r3 = effect;
  ctx.r4 = count;
  set_lanes(ctx.v[1], at);
  set_lanes(ctx.v[2], dir);
  sub_82443D18(ctx, base);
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
    const uint32_t pool = effect + (pool_b ? E::kPoolB : E::kPoolA);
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

    d = lanes::add(d, lanes::mul(unit_or_zero(vector_draw(ctx, base)), jitter));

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

namespace {

namespace na = velra::game::casino_games::node_access;

// One frame of every live sparkle of the pool, newest first (see
// sub_82446DE0); kShuffle picks the byte swap of the nodes' vectors.
template <bool kShuffle>
inline void move_sparkles(uint8_t* base, uint32_t pool, __m128 decay, float shrink) {
  uint32_t node = load_u32(base, pool + ParticlePool::kUsedHead);
  while (node != 0) {
    const uint32_t p = node + velra::game::casino_games::kNodePayload;
    uint32_t next;
    int32_t age, lifetime;
    if (na::low(node, ParticlePool::kNodeSize)) {
      uint8_t* h = base + p;
      next = na::u32(base + node + kNodeNext);
      const __m128 velocity =
          lanes::add(na::vec<kShuffle>(h + P::kVelocity), na::vec<kShuffle>(h + P::kAcceleration));
      na::put_vec<kShuffle>(h + P::kPosition,
                            lanes::add(na::vec<kShuffle>(h + P::kPosition), velocity));
      na::put_f32(h + P::kAngle, na::f32(h + P::kAngle) + na::f32(h + P::kSpin));
      age = static_cast<int32_t>(na::u32(h + P::kAge)) + 1;
      na::put_u32(h + P::kAge, static_cast<uint32_t>(age));
      na::put_vec<kShuffle>(h + P::kVelocity, lanes::mul(velocity, decay));
      na::put_f32(h + P::kSize, na::f32(h + P::kSize) * shrink);
      lifetime = static_cast<int32_t>(na::u32(h + P::kLifetime));
    } else {
      next = load_u32(base, node + kNodeNext);
      const __m128 velocity = lanes::add(lanes::load_vec(base, p + P::kVelocity),
                                         lanes::load_vec(base, p + P::kAcceleration));
      lanes::store_vec(base, p + P::kPosition,
                       lanes::add(lanes::load_vec(base, p + P::kPosition), velocity));
      store_f32(base, p + P::kAngle, load_f32(base, p + P::kAngle) + load_f32(base, p + P::kSpin));
      age = static_cast<int32_t>(load_u32(base, p + P::kAge)) + 1;
      store_u32(base, p + P::kAge, static_cast<uint32_t>(age));
      lanes::store_vec(base, p + P::kVelocity, lanes::mul(velocity, decay));
      store_f32(base, p + P::kSize, load_f32(base, p + P::kSize) * shrink);
      lifetime = static_cast<int32_t>(load_u32(base, p + P::kLifetime));
    }
    if (age > lifetime) ParticlePool::release(base, pool, node);
    node = next;
  }
}
__attribute__((target("ssse3"), flatten)) void move_sparkles_shuffled(uint8_t* base, uint32_t pool,
                                                                      __m128 decay, float shrink) {
  move_sparkles<true>(base, pool, decay, shrink);
}

}  // namespace

// r3 = sparkle pool: every live sparkle, newest first, accelerates, moves,
// turns and ages by one frame, then its speed and size decay; a sparkle older
// than its lifetime goes back to the pool.
PPC_FUNC_IMPL(__imp__sub_82446DE0) {
  const uint32_t pool = r32(ctx.r3);
  const __m128 decay = lanes::splat(load_f32(base, kOne));
  const float shrink = load_f32(base, kSizeDecay);
  if (na::kShuffles)
    move_sparkles_shuffled(base, pool, decay, shrink);
  else
    move_sparkles<false>(base, pool, decay, shrink);
}

// r3 = sparkle effect: both pools emptied, the points at the image's rest
// value, no trail.
PPC_FUNC_IMPL(__imp__sub_82443B70) {
  const uint32_t effect = r32(ctx.r3);
  ParticlePool::initialise(base, effect + E::kPoolA);
  ParticlePool::initialise(base, effect + E::kPoolB);
  const __m128 rest = lanes::splat(load_f32(base, kRest));
  lanes::store_vec(base, effect + E::kStart, rest);
  lanes::store_vec(base, effect + E::kEnd, rest);
  store_u32(base, effect + E::kFrame, 0);
  store_u32(base, effect + E::kTrail, 0);
}

// r3 = sparkle effect, r4 = sparkles of the opening burst, r5 = trail length
// in frames, v1 = start point, v2 = end point. Every earlier sparkle is
// discarded; the burst leaves the start point towards the end point.
PPC_FUNC_IMPL(__imp__sub_82443C60) {
  const uint32_t effect = r32(ctx.r3), count = r32(ctx.r4), trail = r32(ctx.r5);
  const __m128 start = lanes_of(ctx.v[1]), end = lanes_of(ctx.v[2]);
  ctx.r3 = effect;
  sub_82443B70(ctx, base);
  lanes::store_vec(base, effect + E::kStart, start);
  lanes::store_vec(base, effect + E::kEnd, end);
  store_u32(base, effect + E::kTrail, trail);
  emit(ctx, base, effect, count, start, trail_direction(base, effect));
}

// r3 = sparkle effect. On each of the trail's frames 5, 4, 3 or no sparkles
// (draws below 30, 60, 90 of 100) leave the point a fraction counter / length
// of the way to the end; then both pools move. r3 = 0, with nothing done,
// once the trail is over and no sparkle is left, else 1.
PPC_FUNC_IMPL(__imp__sub_82444040) {
  const uint32_t effect = r32(ctx.r3);
  const uint32_t trail = load_u32(base, effect + E::kTrail);
  if (trail != 0) {
    const uint32_t c = load_u32(base, effect + E::kFrame);
    store_u32(base, effect + E::kFrame, c + 1);
    if (c + 1 > trail) {
      if (load_u32(base, effect + E::kPoolA + ParticlePool::kUsedCount) == 0 &&
          load_u32(base, effect + E::kPoolB + ParticlePool::kUsedCount) == 0) {
        ctx.r3 = 0;
        return;
      }
    } else {
      const float t = static_cast<float>(static_cast<double>(c)) /
                      static_cast<float>(static_cast<double>(trail));
      const __m128 start = lanes::load_vec(base, effect + E::kStart);
      const __m128 span = lanes::sub(lanes::load_vec(base, effect + E::kEnd), start);
      const __m128 at = lanes::add(start, lanes::mul(span, lanes::splat(t)));
      uint32_t d;
      {
        guest::Frame frame(ctx, base, 112);
        d = integer_draw(ctx, base, frame.local(80), kPoolChoices, false);
      }
      const uint32_t count = d < 30 ? 5 : d < 60 ? 4 : d < 90 ? 3 : 0;
      if (count != 0) emit(ctx, base, effect, count, at, trail_direction(base, effect));
    }
  }
  ctx.r3 = effect + E::kPoolA;
  sub_82446DE0(ctx, base);
  ctx.r3 = effect + E::kPoolB;
  sub_82446DE0(ctx, base);
  ctx.r3 = 1;
}
