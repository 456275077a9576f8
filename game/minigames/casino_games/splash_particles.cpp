// Splashes: the burst emitted where something lands on the table and the
// frame step that moves, slows and retires its particles.
#include "minigames/casino_games/splash_particles.h"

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
using velra::game::casino_games::kNodePayload;
using velra::game::casino_games::SplashParticlePool;
using velra::game::casino_games::unit_draw;
using velra::game::casino_games::unit_or_zero;
using velra::game::casino_games::vector_draw;
using P = velra::game::casino_games::SplashParticle;
using velra::game::engine::Vec4;

// Image constants.
constexpr uint32_t kRadiusScale = 0x821CD510, kRadiusBase = 0x8228A57C;
constexpr uint32_t kFlat = 0x823E9434;  // the y lane of the horizontal draw
constexpr uint32_t kOne = 0x82063DE0, kSpeedScale = 0x821CE3C0;
constexpr uint32_t kRise = 0x821E0810;  // upward speed at birth
constexpr uint32_t kSizeScale = 0x823EC1B4, kSizeBase = 0x821CE4B8;
constexpr uint32_t kVelocityDecay = 0x82200800;

constexpr uint32_t kLifeLow = 30, kLifeHigh = 45;

}  // namespace

// r3 = splash pool, r4 = count (signed), v1 = origin. Each particle starts
// on a random sphere around the origin and flies off horizontally at a random
// speed with the fixed upward speed, for 30 to 44 frames. A full pool ends
// the burst.
PPC_FUNC_IMPL(__imp__sub_824441D0) {
  const uint32_t pool = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  if (count <= 0) return;
  const __m128 origin =
      _mm_setr_ps(guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
                  guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3));
  for (int32_t n = 0; n < count; ++n) {
    const uint32_t p = SplashParticlePool::allocate(base, pool);
    if (p == 0) return;

    const __m128 d = unit_or_zero(vector_draw(ctx, base));
    const float radius =
        guest::fma(unit_draw(ctx, base), load_f32(base, kRadiusScale), load_f32(base, kRadiusBase));
    lanes::store_vec(base, p + P::kPosition,
                     lanes::add(origin, lanes::mul(d, lanes::splat(radius))));

    Vec4 h = lanes::vec(vector_draw(ctx, base));
    h[1] = load_f32(base, kFlat);
    const __m128 hd = unit_or_zero(lanes::of(h));
    const float lifted = unit_draw(ctx, base) + load_f32(base, kOne);
    const float speed = lifted * load_f32(base, kSpeedScale);
    lanes::store_vec(base, p + P::kVelocity, lanes::mul(hd, lanes::splat(speed)));
    store_f32(base, p + P::kVelocity + 4, load_f32(base, kRise));

    ctx.r3 = kLifeLow;
    ctx.r4 = kLifeHigh;
    sub_82447218(ctx, base);
    store_u32(base, p + P::kLifetime, r32(ctx.r3));
    store_u32(base, p + P::kAge, 0);
    store_f32(
        base, p + P::kSize,
        guest::fma(unit_draw(ctx, base), load_f32(base, kSizeScale), load_f32(base, kSizeBase)));
  }
}

namespace {

namespace na = velra::game::casino_games::node_access;

// One frame of every live particle of the pool, newest first (see
// sub_824470D8); kShuffle picks the byte swap of the nodes' vectors.
template <bool kShuffle>
inline void move_splashes(uint8_t* base, uint32_t pool, __m128 decay) {
  uint32_t node = load_u32(base, pool + SplashParticlePool::kUsedHead);
  while (node != 0) {
    const uint32_t p = node + kNodePayload;
    if (na::low(node, SplashParticlePool::kNodeSize)) {
      uint8_t* h = base + p;
      const uint32_t next = na::u32(base + node + kNodeNext);
      const auto age = static_cast<int32_t>(na::u32(h + P::kAge)) + 1;
      na::put_u32(h + P::kAge, static_cast<uint32_t>(age));
      if (age > static_cast<int32_t>(na::u32(h + P::kLifetime))) {
        SplashParticlePool::release(base, pool, node);
      } else {
        const __m128 velocity = na::vec<kShuffle>(h + P::kVelocity);
        na::put_vec<kShuffle>(h + P::kPosition,
                              lanes::add(na::vec<kShuffle>(h + P::kPosition), velocity));
        na::put_vec<kShuffle>(h + P::kVelocity, lanes::mul(velocity, decay));
      }
      node = next;
      continue;
    }
    const uint32_t next = load_u32(base, node + kNodeNext);
    const auto age = static_cast<int32_t>(load_u32(base, p + P::kAge)) + 1;
    store_u32(base, p + P::kAge, static_cast<uint32_t>(age));
    if (age > static_cast<int32_t>(load_u32(base, p + P::kLifetime))) {
      SplashParticlePool::release(base, pool, node);
    } else {
      const __m128 velocity = lanes::load_vec(base, p + P::kVelocity);
      lanes::store_vec(base, p + P::kPosition,
                       lanes::add(lanes::load_vec(base, p + P::kPosition), velocity));
      lanes::store_vec(base, p + P::kVelocity, lanes::mul(velocity, decay));
    }
    node = next;
  }
}
__attribute__((target("ssse3"), flatten)) void move_splashes_shuffled(uint8_t* base, uint32_t pool,
                                                                      __m128 decay) {
  move_splashes<true>(base, pool, decay);
}

}  // namespace

// r3 = splash pool: every live particle, newest first, ages by one; while
// its age does not exceed its lifetime it moves by its velocity, which then
// decays; an older particle goes back to the pool without moving.
PPC_FUNC_IMPL(__imp__sub_824470D8) {
  const uint32_t pool = r32(ctx.r3);
  const __m128 decay = lanes::splat(load_f32(base, kVelocityDecay));
  if (na::kShuffles)
    move_splashes_shuffled(base, pool, decay);
  else
    move_splashes<false>(base, pool, decay);
}
