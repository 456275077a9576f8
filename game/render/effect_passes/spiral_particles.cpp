// The spiral particle effect: the per-frame driver, its scene checks, the two
// emitters that respawn the pools around the first character and the two
// updaters that move and fade every particle for the draw passes.
#include "render/effect_passes/spiral_particles.h"

#include "core/engine/shader_state.h"
#include "render/effect_passes/particle_passes.h"

using namespace velra::game::effect_passes;
using velra::game::engine::Vec4;

namespace {

// Image constants of the emitters.
constexpr uint32_t kSpawnHeightBase = 0x821CE4A4;  // h0
constexpr uint32_t kAngleSpread = 0x823EC56C;      // s
constexpr uint32_t kAngleBase = 0x823EB828;        // p0, a double
constexpr uint32_t kRadiusBase = 0x82064468;       // r0
constexpr uint32_t kSizeScale = 0x821CE4BC;        // e0
constexpr uint32_t kAngularStep = 0x823EBE08;      // omega
constexpr uint32_t kOriginHeight = 0x8228A5C0;     // y of the origin, and the fade-in step
// Image constants of the updaters.
constexpr uint32_t kFallRate = 0x82E72078;
constexpr uint32_t kBandTop = 0x821CE4A4;
constexpr uint32_t kBandUpper = 0x823EBE18;
constexpr uint32_t kBandLower = 0x82200B40;
constexpr uint32_t kBandBottom = 0x8228BBA8;
constexpr uint32_t kBandSlope = 0x823EBE1C;
constexpr uint32_t kLifeFade = 0x823EB9D8;

// A random integer in [0, n] from the shared generator.
uint32_t random_up_to(PPCContext& ctx, uint8_t* base, uint32_t bound_word, uint32_t n) {
  guest::store_u32(base, bound_word, n);
  ctx.r3 = bound_word;
  sub_8273FAB8(ctx, base);
  return r32(ctx.r3);
}

// A random float in [0, 1) from the shared generator.
float random_unit(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Respawns every record of a pool around the origin in v1; pool A also draws
// each quad's half-size, and pool B's height spread is c times pool A's.
void emit(PPCContext& ctx, uint8_t* base, const SpiralPool& pool, bool pool_a) {
  if (game_paused(base)) return;
  const Vec4 origin = velra::game::engine::vreg(ctx, 1);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound = frame.local(0x50);
  const float c = image_f32(base, kKHalf);
  for (uint32_t i = 0; i < pool.count; ++i) {
    auto& p = guest::at<SpiralParticle>(base, spiral_record(pool, i));
    p.delay = random_up_to(ctx, base, bound, 60);
    const float h0 = image_f32(base, kSpawnHeightBase);
    const float rd = random_unit(ctx, base) - c;
    p.height = pool_a ? rd + h0 : rd * c + h0;
    const float rp = random_unit(ctx, base) - c;
    const float spread = rp * image_f32(base, kAngleSpread);
    p.phi = static_cast<float>(double{spread} + guest::load_f64(base, kAngleBase));
    const float rr = random_unit(ctx, base) - c;
    p.radius = rr * c + image_f32(base, kRadiusBase);
    if (pool_a) p.half_size = (random_unit(ctx, base) + 1.0f) * image_f32(base, kSizeScale);
    const uint32_t life = 50 + random_up_to(ctx, base, bound, 15);
    p.life_left = life;
    p.lifetime = life;
    p.omega = image_f32(base, kAngularStep);
    p.colour = 0xFFFFFFFFu;
    p.alpha = image_f32(base, kK0);
    p.age = 0;
    p.fade = 0;
  }
  velra::game::engine::store_vec4(base, kSpiralOrigin, origin);
}

double guest_cosine(PPCContext& ctx, uint8_t* base, double x) {
  ctx.f1 = x;
  sub_829ECF20(ctx, base);
  return ctx.f1;
}

double guest_sine(PPCContext& ctx, uint8_t* base, double x) {
  ctx.f1 = x;
  sub_829ECE48(ctx, base);
  return ctx.f1;
}

// Moves, bands and fades every record of a pool and counts the visible ones.
// While the game is paused nothing counts down or ages, but positions and
// alphas are computed again.
void update(PPCContext& ctx, uint8_t* base, const SpiralPool& pool) {
  guest::store_u32(base, pool.visible_count, 0);
  uint32_t visible = 0;
  const bool running = !game_paused(base);
  const float ox = guest::load_f32(base, kSpiralOrigin);
  const float oz = guest::load_f32(base, kSpiralOrigin + 8);
  for (uint32_t i = 0; i < pool.count; ++i) {
    auto& p = guest::at<SpiralParticle>(base, spiral_record(pool, i));
    if (running && p.life_left != 0) p.life_left = p.life_left - 1;
    if (p.delay != 0) {
      if (running) p.delay = p.delay - 1;
      p.visible = 0;
      continue;
    }
    const uint32_t n = p.age;
    const float fn = static_cast<float>(n);
    const float theta = p.omega * fn + p.phi;
    const float radius = p.radius, d = p.height;
    const float cx = static_cast<float>(double{radius} * guest_cosine(ctx, base, theta));
    const float sz = static_cast<float>(double{radius} * guest_sine(ctx, base, -theta));
    p.position[0] = ox + cx;
    p.position[1] = d - fn * image_f32(base, kFallRate);
    p.position[2] = oz + sz;
    p.position[3] = image_f32(base, kK0);
    if (running) p.age = n + 1;

    const float full = image_f32(base, kK1), slope = image_f32(base, kBandSlope);
    const float upper = image_f32(base, kBandUpper), lower = image_f32(base, kBandLower);
    const float bottom = image_f32(base, kBandBottom);
    float alpha;
    if (d > image_f32(base, kBandTop)) {
      p.visible = 0;
      continue;
    } else if (d > upper) {
      alpha = full - (d - upper) * slope;
    } else if (d > lower) {
      alpha = full;
    } else if (d > bottom) {
      alpha = (d - bottom) * slope;
    } else {
      p.visible = 0;
      continue;
    }

    if (running) p.fade = p.fade + 1;
    const uint32_t fade = p.fade;
    if (fade < 5) alpha = alpha * (static_cast<float>(fade) * image_f32(base, kOriginHeight));
    const int32_t m = static_cast<int32_t>(p.life_left.get());
    const int32_t lifetime = static_cast<int32_t>(p.lifetime.get());
    const float step = image_f32(base, kLifeFade);
    if (m <= 14) {
      alpha = (static_cast<float>(m) * alpha) * step;
    } else if (m > lifetime - 15) {
      alpha = (full - static_cast<float>(m - lifetime + 15) * step) * alpha;
    }
    p.alpha = alpha;
    p.visible = 1;
    guest::store_u32(base, pool.visible_count, ++visible);
  }
}

// A vector of the parameter block, built once under its guard bit.
void copy_vector(uint8_t* base, uint32_t bit, uint32_t store, uint32_t lanes, uint32_t to) {
  const uint32_t guard = guest::load_u32(base, kSpiralVectorGuard);
  if ((guard & bit) == 0) {
    guest::store_u32(base, kSpiralVectorGuard, guard | bit);
    const float a = image_f32(base, lanes);
    velra::game::engine::store_vec4(base, store, {a, a, a, image_f32(base, kK0)});
  }
  guest::copy_guest(base, to, store, 16);
}

}  // namespace

// Whether the spiral effect exists in the current scene state: r3 = 1 when the
// mode byte is 1 and the selector is one of the nine effect values, else 0.
PPC_FUNC_IMPL(__imp__sub_82532CB8) {
  uint32_t on = 0;
  if (guest::load_u8(base, kSceneModeByte) == 1) {
    const uint16_t selector = guest::load_u16(base, kSceneSelector);
    for (const uint16_t value : kSpiralSelectors) on |= selector == value ? 1u : 0u;
  }
  ctx.r3 = on;
}

// The trigger word of a selector value (r3): r3 = its entry of the trigger
// table, or 0 for a value that has no effect.
PPC_FUNC_IMPL(__imp__sub_82535660) {
  const uint32_t selector = r32(ctx.r3);
  uint32_t trigger = 0;
  for (uint32_t i = 0; i < 9; ++i) {
    if (selector == kSpiralSelectors[i])
      trigger = guest::load_u32(base, kSpiralTriggerTable + 4 * i);
  }
  ctx.r3 = trigger;
}

// Pool B emitter: v1 = spawn origin. Respawns all 500 records (nothing while
// the game is paused) and stores the origin.
PPC_FUNC_IMPL(__imp__sub_82533080) { emit(ctx, base, kSpiralPoolB, false); }

// Pool A emitter: v1 = spawn origin; as pool B with a quad half-size per record.
PPC_FUNC_IMPL(__imp__sub_82534060) { emit(ctx, base, kSpiralPoolA, true); }

// Pool B updater: positions, visibility and alpha of the 500 records.
PPC_FUNC_IMPL(__imp__sub_825331B0) { update(ctx, base, kSpiralPoolB); }

// Pool A updater: the same for the 300 records of pool A.
PPC_FUNC_IMPL(__imp__sub_825341A8) { update(ctx, base, kSpiralPoolA); }

// The spiral particle effect's frame: in a scene state that has the effect,
// respawns both pools on the frame whose trigger counter equals the trigger
// word, and on every frame at or past it updates them, fills the screen pass's
// parameter block and requests that pass with the pool texture.
PPC_FUNC_IMPL(__imp__sub_825359F0) {
  sub_82532CB8(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = guest::load_u16(base, kSceneSelector);
  sub_82535660(ctx, base);
  const uint32_t trigger = r32(ctx.r3);
  auto counter = [&] {
    return static_cast<uint32_t>(guest::to_s32(guest::load_f32(base, kSceneTrigger)));
  };
  if (trigger == counter()) {
    const Vec4 origin = {guest::load_f32(base, kFirstCharacterState + 12),
                         image_f32(base, kOriginHeight),
                         guest::load_f32(base, kFirstCharacterState + 20), image_f32(base, kK0)};
    velra::game::engine::set_vreg(ctx, 1, origin);
    ctx.r3 = 50;
    sub_82533080(ctx, base);
    velra::game::engine::set_vreg(ctx, 1, origin);
    ctx.r3 = 50;
    sub_82534060(ctx, base);
  }
  if (trigger > counter()) return;
  sub_825331B0(ctx, base);
  sub_825341A8(ctx, base);

  constexpr uint32_t p = kSpiralPassParams;
  guest::store_u32(base, p + 0, 0);
  guest::store_f32(base, p + 4, guest::load_f32(base, kCameraAngles + 4));
  guest::store_f32(base, p + 8, image_f32(base, 0x82064494));
  guest::store_f32(base, p + 12, image_f32(base, 0x821CE4A4));
  guest::store_f32(base, p + 16, image_f32(base, kK1));
  copy_vector(base, 1, 0x83DC95B0, 0x821CD7A4, p + 32);
  copy_vector(base, 2, 0x83DC95A0, kK1, p + 48);
  copy_vector(base, 4, 0x83DC9590, kKHalf, p + 64);
  ctx.r3 = guest::load_u32(base, kSpiralPoolTexture);
  ctx.r4 = 0;
  ctx.r6 = 0;
  sub_82540C80(ctx, base);
}
